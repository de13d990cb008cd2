// The reader's notes for the deck check: asked for, they change nothing of what is read; each
// wire carries the line of the card that made it; and the notes tell what the reading passed over
// in each structure and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "deck/card_notes.h"
#include "deck_test_support.h"

namespace deck {
namespace {

using deck_test::data_path;
using deck_test::Reader;
using deck_test::TempDeck;

struct Structure {
  bool stopped;
  std::string stop;
  std::vector<std::uint8_t> wires;  // the slots' bytes, all of them
  std::vector<int> lines;
  int wire_count;
  float extent;
  std::string card_line;
  int line_number;
};

// Every structure of the deck, read as the program reads it (rewinding once at the end).
std::vector<Structure> read_all(const std::string& path, bool relaxed, CardNotes* notes) {
  Reader reader(path);
  reader.settings.reading = relaxed ? Reading::kRelaxed : Reading::kSystem;
  reader.settings.notes = notes;
  std::vector<Structure> structures;
  for (int k = 0; k < 20; ++k) {
    const StructureResult result = reader.read();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reader.table.wires.data());
    structures.push_back({result.stopped(), deck_test::stop_message(result),
                          std::vector<std::uint8_t>(
                              bytes, bytes + reader.table.wires.size() * sizeof(geometry::Wire)),
                          std::vector<int>(reader.table.lines.begin(), reader.table.lines.end()),
                          reader.table.wire_count, reader.table.extent, reader.position.card_line,
                          reader.position.line_number});
    if (result.stopped() || result.end_of_deck) break;
  }
  return structures;
}

TEST(CardNotes, AskingForThemChangesNothingThatIsRead) {
  std::vector<std::string> decks;
  for (const char* folder : {NECVIEW_TEST_DATA, NECVIEW_EXAMPLES}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".nec") decks.push_back(entry.path().string());
    }
  }
  ASSERT_GE(decks.size(), 20U);
  for (const std::string& path : decks) {
    for (const bool relaxed : {false, true}) {
      CardNotes notes;
      const std::vector<Structure> plain = read_all(path, relaxed, nullptr);
      const std::vector<Structure> noted = read_all(path, relaxed, &notes);
      ASSERT_EQ(plain.size(), noted.size()) << path;
      for (std::size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(plain[k].stopped, noted[k].stopped) << path;
        EXPECT_EQ(plain[k].stop, noted[k].stop) << path;
        EXPECT_EQ(plain[k].wires, noted[k].wires) << path;
        EXPECT_EQ(plain[k].lines, noted[k].lines) << path;
        EXPECT_EQ(plain[k].wire_count, noted[k].wire_count) << path;
        EXPECT_EQ(plain[k].extent, noted[k].extent) << path;
        EXPECT_EQ(plain[k].card_line, noted[k].card_line) << path;
        EXPECT_EQ(plain[k].line_number, noted[k].line_number) << path;
      }
    }
  }
}

TEST(CardNotes, EachWireCarriesTheLineOfTheCardThatMadeIt) {
  const TempDeck deck(
      "CM lines\n"
      "CE\n"
      "GW 1 1 0 0 0 0 0 1 .001\n"   // 3: wire 1
      "GA 2 4 1 0 90 .001\n"        // 4: wires 2-5
      "GM 0 0 0 0 0 0 0 1\n"        // 5: moves them all in place
      "GX 10 100\n"                 // 6: copies them into 6-10
      "GM 1 1 0 0 0 0 0 1 2.002\n"  // 7: copies tags 2 into 11-14
      "GR 0 2\n"                    // 8: as GM, one more copy of every wire
      "GE 0\n");
  Reader reader(deck.path());
  const StructureResult result = reader.read();
  ASSERT_FALSE(result.stopped()) << deck_test::stop_message(result);
  ASSERT_EQ(reader.table.wire_count, 28);
  std::vector<int> want{0, 3, 4, 4, 4, 4, 6, 6, 6, 6, 6, 7, 7, 7, 7};
  want.resize(29, 8);
  EXPECT_EQ(std::vector<int>(reader.table.lines.begin(), reader.table.lines.begin() + 29), want);
}

struct NoteCase {
  const char* name;
  std::string deck;
  std::vector<std::vector<std::string>> notes;  // per structure: "line kind card field text"
  std::vector<bool> ground;
};

std::string written(const CardNote& note) {
  constexpr const char* kKinds[] = {"field-text", "fraction", "unknown",
                                    "after-gs",   "gs-scale", "marker"};
  std::string text = std::to_string(note.line);
  text.append(" ").append(kKinds[static_cast<int>(note.kind)]).append(" ").append(note.card);
  if (!note.field.empty()) text.append(" ").append(note.field);
  text.append(" [").append(note.text).append("]");
  if (note.kind == CardNoteKind::kAfterGs) text.append(" gs ").append(std::to_string(note.gs_line));
  if (note.kind != CardNoteKind::kUnknownCard && note.kind != CardNoteKind::kAfterGs) {
    text.append(" ").append(std::to_string(note.value)).append(note.integer ? " int" : "");
  }
  return text;
}

class Notes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(Notes, TellWhatTheReadingPassedOver) {
  const NoteCase& c = GetParam();
  const TempDeck deck(c.deck);
  Reader reader(deck.path());
  CardNotes notes;
  reader.settings.notes = &notes;
  for (std::size_t k = 0; k < c.notes.size(); ++k) {
    const StructureResult result = reader.read();
    ASSERT_FALSE(result.stopped()) << c.name << ": " << deck_test::stop_message(result);
    std::vector<std::string> got;
    for (const CardNote& note : notes.notes) got.push_back(written(note));
    EXPECT_EQ(got, c.notes[k]) << c.name << ", structure " << k + 1;
    EXPECT_EQ(notes.ground, c.ground[k]) << c.name << ", structure " << k + 1;
  }
}

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Decks, Notes,
    ::testing::Values(
        NoteCase{"a clean deck", "CE\nGW 1 1 0 0 0 0 0 1 .001\nGE 0\nEN\n", {{}}, {false}},
        NoteCase{"fields of every card kind",
                 "CE\nGW 1 1 0 0 0 0 0 1 1mm\nGA 2 4.5 1 0 90 .001\nGH 3 8 .1 1 .1 .1 .1 .1 .1O\n"
                 "GM 1 1 0 0 0 0 0 0 2. 1 3 4.\nGX 1.5 1x1\nGR 0x 2\nGE 0\n",
                 {{"2 field-text GW RAD [1mm] 1.000000", "3 fraction GA NS [4.5] 4.000000 int",
                   "4 field-text GH RAD [.1O] 0.100000", "6 fraction GX I1 [1.5] 2.000000 int"}},
                 {false}},
        NoteCase{"GM's tail only when it is on the card",
                 "CE\nGW 1 1 0 0 0 0 0 1 .001\nGM 0 0 0 0 0 0 0 0 1x\nGM 0 0 0 0 0 0 0 0 1 1 1 1y\n"
                 "GE 0\n",
                 {{"3 field-text GM F7 [1x] 1.000000", "4 field-text GM F10 [1y] 1.000000"}},
                 {false}},
        NoteCase{"a card ignored before the first wire is not read",
                 "CE\nGM 0 0 1x\nGW 1 1 0 0 0 0 0 1 .001\nGE 0\n",
                 {{}},
                 {false}},
        NoteCase{"a tab is part of its field without --relaxed",
                 "CE\nGW 1 1 0 0 0 0 0 1 .001\t\nGE 0\n",
                 {{"2 field-text GW RAD [.001\t] 0.001000"}},
                 {false}},
        NoteCase{"unknown cards and blank lines",
                 "CE\n\n   \nXY 1\nG\nNX\nGW 1 1 0 0 0 0 0 1 .001\nGE 1\n",
                 {{"4 unknown XY [XY]", "5 unknown G [G]", "6 unknown NX [NX]"}},
                 {true}},
        NoteCase{"cards after GS up to GE, and GE's ground",
                 "CE\nGW 1 1 0 0 0 0 0 1 .001\nGS 0 0 1\nGW 2 1 0 0 0 0 0 1 .001\nEX 0 1 1\n"
                 "GA 3 4 1 0 90 .001\nGE -1\nGW 4 1 0 0 0 0 0 1 .001\nGE 0\nEN\n",
                 {{"4 after-gs GW [GW] gs 3", "6 after-gs GA [GA] gs 3"}},
                 {true}},
        NoteCase{
            "GS's scale, written in any separators",
            "CE\nGW 1 1 0 0 0 0 0 1 .001\nGS,0,0,.0254\nGE 0\nNX\nCE\n"
            "GW 1 1 0 0 0 0 0 1 .001\nGS\nGE 1\nNX\nCE\nGW 1 1 0 0 0 0 0 1 .001\nGS 0 0 1.\n"
            "GE 1\nEN\n",
            {{"3 gs-scale GS scale [.0254] 0.025400"}, {"8 gs-scale GS scale [] 0.000000"}, {}},
            {false, true, true}},
        NoteCase{"each structure's own notes",
                 "CE\nGW 1 1.5 0 0 0 0 0 1 .001\nGE 1\nNX\nCE\nGW 1 1 0 0 0 0 0 1 .001\nGE 0\nEN\n",
                 {{"2 fraction GW NS [1.5] 2.000000 int"}, {}},
                 {true, false}},
        NoteCase{"no GS or GE: nothing after the geometry",
                 "CE\nGW 1 1 0 0 0 0 0 1 .001\n",
                 {{}},
                 {false}},
        NoteCase{"a GS on the last line, without its line end",
                 "CE\nGW 1 1 0 0 0 0 0 1 .001\nGS",
                 {{"3 gs-scale GS scale [] 0.000000"}},
                 {false}},
        NoteCase{"no CE: a GS on the last line is no end of a geometry",
                 "GW 1\nGS 0 0 2\n",
                 {{}},
                 {false}}));

}  // namespace
}  // namespace deck
