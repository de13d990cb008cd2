// The deck check of one structure: every finding about its wires, their pairs and its cards, as
// the listing orders them. It reports; it never changes the structure.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "check/finding.h"
#include "check/pair_search.h"
#include "deck/card_notes.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"

namespace check {

struct CheckSettings {
  std::optional<double> frequency_mhz;  // --freq: segments are measured against the wavelength
  // --freq auto, and J without --freq: each structure's first FR card gives the frequency.
  bool frequency_from_deck = false;
  // --all: every finding its own row, rather than one row for a kind's findings on the wires
  // of one card, or on the pairs of wires of the same two cards.
  bool all = false;
  SearchSettings search;
};

// The card findings first, in deck-line order; then the wire findings by wire, segment, kind,
// other wire and other segment.
// Patches (read as NEC-2 engines read the deck) add the wire ends on them, away from their centres.
std::vector<Finding> check_structure(const geometry::WireTable& table, const deck::CardNotes& notes,
                                     const CheckSettings& settings = {},
                                     std::span<const geometry::Patch> patches = {});

// At least one finding is an error.
bool has_error(const std::vector<Finding>& findings);

}  // namespace check
