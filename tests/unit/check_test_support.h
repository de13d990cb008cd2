// Helpers for the deck check tests: a deck's structures read as --check reads them (with the card
// notes) and checked, findings written compactly for comparison, and the brute-force pair search
// over every pair of segments that the grid search must agree with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "check/deck_check.h"
#include "check/listing.h"
#include "check/pair_rules.h"
#include "check/segments.h"
#include "deck/card_notes.h"
#include "deck_test_support.h"

namespace check_test {

// The findings of the first structure of the deck; a refused deck fails the test.
inline std::vector<check::Finding> check_deck(const std::string& text,
                                              const check::CheckSettings& settings = {}) {
  const deck_test::TempDeck file(text);
  deck_test::Reader reader(file.path());
  deck::CardNotes notes;
  reader.settings.notes = &notes;
  const deck::StructureResult result = reader.read();
  EXPECT_FALSE(result.stopped()) << deck_test::stop_message(result);
  return check::check_structure(reader.table, notes, settings);
}

// "CE", the cards one a line, then `end` (the card that ends the geometry).
inline std::string deck_of(std::initializer_list<const char*> cards, const char* end = "GE 0") {
  std::string text = "CE\n";
  for (const char* card : cards) text.append(card).append("\n");
  return text.append(end).append("\n");
}

// A finding written field by field: every field compared exactly, the value included.
inline check::Finding finding(check::FindingKind kind, int wire, int seg, int line,
                              int other_wire = 0, int other_seg = 0, int other_line = 0,
                              std::optional<double> value = std::nullopt, std::string note = {}) {
  return {kind, wire, seg, line, other_wire, other_seg, other_line, value, std::move(note)};
}

// A card finding: only its line, its value and its note.
inline check::Finding card_finding(check::FindingKind kind, int line, std::string note,
                                   std::optional<double> value = std::nullopt) {
  return {kind, 0, 0, line, 0, 0, 0, value, std::move(note)};
}

// A finding as its listing row writes it, with every value in full (the row gives six digits),
// so that a failed comparison shows what differs.
struct Row {
  std::string text;
  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.text; }

inline std::vector<Row> rows_of(const std::vector<check::Finding>& findings) {
  std::vector<Row> rows;
  for (check::Finding f : findings) {
    std::string full;
    if (f.value) {
      std::array<char, 40> text{};
      full = std::string(text.data(),
                         std::to_chars(text.data(), text.data() + text.size(), *f.value).ptr);
      f.value.reset();
    }
    rows.push_back({check::listing_row(f) + (full.empty() ? "" : "\tvalue " + full)});
  }
  return rows;
}

// The junctions of the wires, found by trying every wire end against every segment end of every
// other wire.
inline check::Junctions brute_force_junctions(std::span<const check::CheckedWire> wires) {
  check::Junctions junctions(wires);
  for (std::uint32_t i = 0; i < wires.size(); ++i) {
    for (std::uint32_t j = 0; j < wires.size(); ++j) {
      const check::CheckedWire& a = wires[i];
      const check::CheckedWire& b = wires[j];
      if (i == j || !check::pairs_with_others(a) || !check::pairs_with_others(b)) continue;
      const double joining = check::kJoiningFraction * std::min(a.length, b.length);
      for (const int end : {0, a.segs}) {
        for (int k = 0; k <= b.segs; ++k) {
          const check::Vec3 p = check::segment_end(a, end);
          if (check::squared_distance(p, check::segment_end(b, k)) <= joining * joining) {
            junctions.join(i, end, j, k);
          }
        }
      }
    }
  }
  return junctions;
}

// Every pair of segments of every two wires, through the same rules and the same reduction as
// the grid search, with the junctions found by brute force.
inline std::vector<check::Finding> brute_force_pairs(std::span<const check::CheckedWire> wires) {
  const check::Junctions junctions = brute_force_junctions(wires);
  check::PairReducer reducer;
  for (std::uint32_t i = 0; i < wires.size(); ++i) {
    for (std::uint32_t j = i + 1; j < wires.size(); ++j) {
      const check::CheckedWire& a = wires[i];
      const check::CheckedWire& b = wires[j];
      if (!check::pairs_with_others(a) || !check::pairs_with_others(b)) continue;
      for (int sa = 1; sa <= a.segs; ++sa) {
        for (int sb = 1; sb <= b.segs; ++sb) {
          const check::PairHits hits = check::classify_pair(
              check::segment_of(a, sa), check::segment_of(b, sb), junctions.context(i, sa, j, sb));
          if (hits.count > 0) reducer.add(a.number, sa, b.number, sb, hits);
        }
      }
    }
  }
  return reducer.findings();
}

}  // namespace check_test
