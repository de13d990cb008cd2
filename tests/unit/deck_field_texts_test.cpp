// A card read from the texts of its fields is the card read from its fixed card: the same record
// to the bit and the same refusal, for random card lines of every kind that is read so, in both
// ways of taking wide fields; and whole decks read with and without it give the same tables.
#include "deck/field_texts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "deck/card_layouts.h"
#include "deck/card_reader.h"
#include "deck/card_table.h"
#include "deck/normalisers.h"
#include "deck_test_support.h"

namespace deck {
namespace {

// Every field of the record as its bits, and whether the tail was given.
template <typename Card>
std::string bits_of(const CardLayout<Card>& layout, const Card& card) {
  std::ostringstream out;
  const auto put = [&](const Field<Card>& field) {
    out << field.name << '=';
    if (const auto* m = std::get_if<std::int16_t Card::*>(&field.target)) out << card.**m;
    if (const auto* m = std::get_if<std::int32_t Card::*>(&field.target)) out << card.**m;
    if (const auto* m = std::get_if<float Card::*>(&field.target)) {
      out << std::bit_cast<std::uint32_t>(card.**m);
    }
    out << ' ';
  };
  for (const Field<Card>& field : layout.fields) put(field);
  for (const Field<Card>& field : layout.tail) put(field);
  if (layout.has_tail != nullptr) out << "tail=" << card.*layout.has_tail;
  return out.str();
}

std::string refusal_of(const geometry::Refused& refused) {
  if (!refused) return "none";
  return std::to_string(static_cast<int>(refused->kind)) + ": " + refused->message;
}

// The two ways for one line: what each refused, and the record each read.
template <typename Card>
void expect_same_both_ways(const CardLayout<Card>& layout, Normaliser normalise,
                           TextTaker take_texts, const std::string& line, WideFields wide) {
  std::string fixed_card;
  Card by_fixed_card;
  geometry::Refused fixed_refusal = normalise(line, fixed_card, wide);
  if (!fixed_refusal) fixed_refusal = read_card(fixed_card, by_fixed_card);

  FieldTexts texts;
  Card by_texts;
  geometry::Refused texts_refusal = take_texts(line, texts, wide);
  if (!texts_refusal) texts_refusal = read_card(texts, by_texts);

  ASSERT_EQ(refusal_of(texts_refusal), refusal_of(fixed_refusal)) << '"' << line << '"';
  ASSERT_EQ(bits_of(layout, by_texts), bits_of(layout, by_fixed_card)) << '"' << line << '"';
}

class RandomLines {
 public:
  std::string line(std::string_view name, int most_fields) {
    std::string text(name);
    const int fields = pick(0, most_fields);
    for (int i = 0; i < fields; ++i) {
      text += std::string(static_cast<std::size_t>(pick(i == 0 ? 0 : 1, 4)), ' ');
      text += token();
    }
    text += std::string(static_cast<std::size_t>(pick(0, 2)), ' ');
    return text;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string token() {
    static const std::vector<std::string> kOdd = {
        "1E99",  "-1E99",  "1e-50", "-0",     "+.5",   "1D3",  "1.5x", "x",      ".",
        "-",     "E5",     "3E9",   "40000",  "32767.5", "-32768.5", "12345678901",
        "0.12345678901", "1.2345670E-05", "1.23456E-05", "5.00000E-01m", "\t1", "1\t2",
        "100",   "1.",     "000000000001", "7.5e+1", "32767", "-32769"};
    switch (pick(0, 4)) {
      case 0:
        return kOdd[static_cast<std::size_t>(pick(0, static_cast<int>(kOdd.size()) - 1))];
      case 1:
        return std::to_string(pick(-40000, 40000));
      default: {
        std::ostringstream out;
        out.precision(pick(1, 12));
        const double value = std::uniform_real_distribution<double>(-100, 100)(random_);
        if (pick(0, 1) == 0) {
          out << std::fixed << value;
        } else {
          out << std::scientific << value;
        }
        return out.str();
      }
    }
  }

  std::mt19937 random_{18};
};

TEST(FieldTexts, ReadAsTheFixedCardIsRead) {
  RandomLines lines;
  for (int round = 0; round < 5000; ++round) {
    for (const WideFields wide : {WideFields::kStop, WideFields::kShorten}) {
      expect_same_both_ways(kGwLayout, normalise_gw, take_gw_texts, lines.line("GW", 11), wide);
      expect_same_both_ways(kGaLayout, normalise_ga, take_ga_texts, lines.line("GA", 8), wide);
      expect_same_both_ways(kGhLayout, normalise_gh, take_gh_texts, lines.line("GH", 11), wide);
      expect_same_both_ways(kGmLayout, normalise_gm, take_gm_texts, lines.line("GM", 14), wide);
      expect_same_both_ways(kGxLayout, normalise_gx, take_gx_texts, lines.line("GX", 4), wide);
    }
  }
}

// The program's decks read once with the card table as it is and once with every kind taking
// the way through the fixed card: the same tables and the same stops.
TEST(FieldTexts, DecksReadWithAndWithoutThemAlike) {
  std::vector<CardKind> classic(card_table().begin(), card_table().end());
  for (CardKind& kind : classic) {
    kind.take_texts = nullptr;
    kind.act_on_texts = nullptr;
  }
  std::vector<std::filesystem::path> decks;
  for (const char* folder : {NECVIEW_TEST_DATA, NECVIEW_EXAMPLES}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".nec") decks.push_back(entry.path());
    }
  }
  ASSERT_FALSE(decks.empty());
  for (const auto& path : decks) {
    for (const bool relaxed : {false, true}) {
      SCOPED_TRACE(path.string() + (relaxed ? " relaxed" : ""));
      deck_test::Reader shorter(path.string());
      deck_test::Reader longer(path.string());
      ASSERT_TRUE(shorter.opened && longer.opened);
      shorter.settings.relaxed = longer.settings.relaxed = relaxed;
      for (int structure = 0; structure < 4; ++structure) {
        const StructureResult a = shorter.read();
        longer.table.wire_count = 0;
        geometry::BuildContext context{longer.table, longer.next_structure_flag};
        const StructureResult b = read_structure(longer.position, context, classic,
                                                 longer.settings);
        if (!b.stopped() && longer.position.card_line.rfind("NX", 0) == 0) {
          longer.next_structure_flag = true;
        }
        ASSERT_EQ(refusal_of(a.refusal), refusal_of(b.refusal));
        ASSERT_EQ(a.refusal.has_value() ? a.refusal->line : 0,
                  b.refusal.has_value() ? b.refusal->line : 0);
        ASSERT_EQ(shorter.table.wire_count, longer.table.wire_count);
        for (int i = 1; i <= shorter.table.wire_count; ++i) {
          const auto& w = shorter.table.wires[static_cast<std::size_t>(i)];
          const auto& v = longer.table.wires[static_cast<std::size_t>(i)];
          ASSERT_EQ(std::memcmp(&w, &v, sizeof(w)), 0) << "wire " << i;
        }
        if (a.stopped() || a.end_of_deck) break;
      }
    }
  }
}

}  // namespace
}  // namespace deck
