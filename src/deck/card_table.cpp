#include "deck/card_table.h"

#include <array>

#include "geometry/ga.h"
#include "geometry/gh.h"
#include "geometry/gm.h"
#include "geometry/gr.h"
#include "geometry/gw.h"
#include "geometry/gx.h"

namespace deck {

namespace {

constexpr std::array<CardKind, 6> kCardTable{{
    {"GW", normalise_gw, geometry::handle_gw, false},
    {"GA", normalise_ga, geometry::handle_ga, false},
    {"GH", normalise_gh, geometry::handle_gh, false},
    {"GX", normalise_two_integers, geometry::handle_gx, true},
    {"GR", normalise_two_integers, geometry::handle_gr, true},
    {"GM", normalise_gm, geometry::handle_gm, true},
}};

}  // namespace

std::span<const CardKind> card_table() { return kCardTable; }

const CardKind* find_card_kind(std::span<const CardKind> kinds, std::string_view card_line) {
  if (card_line.size() < 2) return nullptr;
  const std::string_view name = card_line.substr(0, 2);
  for (const CardKind& kind : kinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

}  // namespace deck
