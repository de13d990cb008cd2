// A card read from the texts of its fields is the card its fixed card's columns hold: the same
// record to the bit and the same refusal, for random card lines of every kind, in both ways of
// taking wide fields; and whole decks read alike whether the check's notes are taken or not.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "deck/card_layouts.h"
#include "deck/card_notes.h"
#include "deck/card_reader.h"
#include "deck/field_texts.h"
#include "deck/normalisers.h"
#include "deck_test_support.h"
#include "fieldtext/digit_mask.h"
#include "fieldtext/number_reading.h"

namespace deck {
namespace {

// Every field of a wire, the floats as their bits.
std::string bits_of(const geometry::Wire& w) {
  std::string text = std::to_string(w.tag) + " " + std::to_string(w.segs);
  for (const float value : {w.x1, w.y1, w.z1, w.x2, w.y2, w.z2, w.rad}) {
    text += " " + std::to_string(std::bit_cast<std::uint32_t>(value));
  }
  return text;
}

std::string refusal_of(const geometry::Refused& refused) {
  if (!refused) return "none";
  return std::to_string(static_cast<int>(refused->kind)) + ": " + refused->message;
}

// What the fixed card holds in field k's columns, read as its kind is read, or nothing where the
// value does not fit the record: the reading the handlers were first written against.
template <typename Card>
std::optional<std::string> column_value(const CardLayout<Card>& layout, std::size_t k,
                                        std::string_view fixed_card) {
  const Field<Card>& field = field_at(layout, k);
  const std::string_view columns =
      fieldtext::fixed_field(fixed_card, field_column(layout, k), field.width);
  if (field.kind == FieldKind::kText) return "";
  if (field.kind == FieldKind::kDigitMask) {
    return std::to_string(fieldtext::digit_mask(console::trim_blanks(columns)));
  }
  if (std::holds_alternative<std::int16_t Card::*>(field.target)) {
    const auto value = fieldtext::read_integer_value<std::int16_t>(columns);
    if (!value) return std::nullopt;
    return std::to_string(*value);
  }
  if (std::holds_alternative<std::int32_t Card::*>(field.target)) {
    const auto value = fieldtext::read_integer_value<std::int32_t>(columns);
    if (!value) return std::nullopt;
    return std::to_string(*value);
  }
  const auto value = fieldtext::read_real_value(columns);
  if (!value) return std::nullopt;
  return std::to_string(std::bit_cast<std::uint32_t>(*value));
}

// The field as the record holds it, in the form column_value gives.
template <typename Card>
std::string member_value(const Field<Card>& field, const Card& card) {
  if (const auto* m = std::get_if<std::int16_t Card::*>(&field.target)) {
    return std::to_string(card.**m);
  }
  if (const auto* m = std::get_if<std::int32_t Card::*>(&field.target)) {
    return std::to_string(card.**m);
  }
  if (const auto* m = std::get_if<float Card::*>(&field.target)) {
    return std::to_string(std::bit_cast<std::uint32_t>(card.**m));
  }
  return "";
}

// One line: the record read from its field texts holds what the columns of its fixed card hold,
// field by field, and a field whose columns hold no value for the record refuses the card under
// that field's name (the first such in card order).
template <typename Card>
void expect_read_as_its_columns(const CardLayout<Card>& layout, const std::string& line,
                                WideFields wide) {
  FieldTexts texts;
  if (take_field_texts(layout, line, texts, wide)) return;  // the normaliser's own tests
  std::string fixed_card;
  write_fixed_card(layout, texts, fixed_card);
  Card card;
  const geometry::Refused refused = read_card(layout, texts, card);
  if (layout.has_tail != nullptr && !refused) {
    ASSERT_EQ(card.*layout.has_tail, texts.has_tail) << '"' << line << '"';
  }
  for (std::size_t k = 0; k < texts.count; ++k) {
    const Field<Card>& field = field_at(layout, k);
    const std::optional<std::string> expected = column_value(layout, k, fixed_card);
    if (!expected) {
      ASSERT_TRUE(refused) << '"' << line << "\" field " << field.name;
      EXPECT_EQ(refused->kind, geometry::RefusalKind::kRefused);
      std::string name(field.name);
      if (!field.meaning.empty()) name += " (" + std::string(field.meaning) + ")";
      ASSERT_EQ(refused->message.rfind(name + " value ", 0), 0U)
          << '"' << line << "\": " << refused->message;
      return;
    }
    ASSERT_EQ(member_value(field, card), *expected) << '"' << line << "\" field " << field.name;
  }
  ASSERT_FALSE(refused) << '"' << line << "\": " << refused->message;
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
    static const std::vector<std::string> odd_tokens = {"1E99",
                                                        "-1E99",
                                                        "1e-50",
                                                        "-0",
                                                        "+.5",
                                                        "1D3",
                                                        "1.5x",
                                                        "x",
                                                        ".",
                                                        "-",
                                                        "E5",
                                                        "3E9",
                                                        "40000",
                                                        "32767.5",
                                                        "-32768.5",
                                                        "12345678901",
                                                        "0.12345678901",
                                                        "1.2345670E-05",
                                                        "1.23456E-05",
                                                        "5.00000E-01m",
                                                        "\t1",
                                                        "1\t2",
                                                        "100",
                                                        "1.",
                                                        "000000000001",
                                                        "7.5e+1",
                                                        "32767",
                                                        "-32769"};
    switch (pick(0, 4)) {
      case 0:
        return odd_tokens[static_cast<std::size_t>(
            pick(0, static_cast<int>(odd_tokens.size()) - 1))];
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

TEST(FieldTexts, ReadAsTheColumnsOfTheFixedCard) {
  RandomLines lines;
  for (int round = 0; round < 5000; ++round) {
    for (const WideFields wide : {WideFields::kStop, WideFields::kShorten}) {
      expect_read_as_its_columns(kGwLayout, lines.line("GW", 11), wide);
      expect_read_as_its_columns(kGaLayout, lines.line("GA", 8), wide);
      expect_read_as_its_columns(kGhLayout, lines.line("GH", 11), wide);
      expect_read_as_its_columns(kGmLayout, lines.line("GM", 14), wide);
      expect_read_as_its_columns(kGxLayout, lines.line("GX", 4), wide);
      expect_read_as_its_columns(kGrLayout, lines.line("GR", 4), wide);
    }
  }
}

// The program's decks read once with the check's notes and once without: the same tables and the
// same stops, since noting changes nothing of what is read.
TEST(FieldTexts, DecksReadWithAndWithoutNotesAlike) {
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
      deck_test::Reader plain(path.string());
      deck_test::Reader noting(path.string());
      ASSERT_TRUE(plain.opened && noting.opened);
      CardNotes notes;
      plain.settings.reading = noting.settings.reading =
          relaxed ? Reading::kRelaxed : Reading::kSystem;
      noting.settings.notes = &notes;
      for (int structure = 0; structure < 4; ++structure) {
        const StructureResult a = plain.read();
        const StructureResult b = noting.read();
        ASSERT_EQ(refusal_of(a.refusal), refusal_of(b.refusal));
        ASSERT_EQ(a.refusal.has_value() ? a.refusal->line : 0,
                  b.refusal.has_value() ? b.refusal->line : 0);
        ASSERT_EQ(plain.table.wire_count, noting.table.wire_count);
        for (int i = 1; i <= plain.table.wire_count; ++i) {
          const auto& w = plain.table.wires[static_cast<std::size_t>(i)];
          const auto& v = noting.table.wires[static_cast<std::size_t>(i)];
          ASSERT_EQ(bits_of(w), bits_of(v)) << "wire " << i;
        }
        if (a.stopped() || a.end_of_deck) break;
      }
    }
  }
}

}  // namespace
}  // namespace deck
