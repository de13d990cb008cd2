#include "deck/card_table.h"

#include <array>

#include "deck/card_reader.h"
#include "deck/gr_card.h"
#include "geometry/ga.h"
#include "geometry/gh.h"
#include "geometry/gm.h"
#include "geometry/gr.h"
#include "geometry/gw.h"
#include "geometry/gx.h"

namespace deck {

namespace {

using geometry::Refused;

// A card's fields read into its record, and the record handed to its handler.
template <typename Card, Refused (*Handle)(const Card&, geometry::BuildContext&)>
Refused read_and_handle(std::string_view fixed_card, geometry::BuildContext& context,
                        std::string& /*rewritten_card*/) {
  Card card;
  if (auto refused = read_card(fixed_card, card)) return refused;
  return Handle(card, context);
}

Refused rotate_as_gm(std::string_view fixed_card, geometry::BuildContext& context,
                     std::string& rewritten_card) {
  geometry::RotationCard card;
  if (auto refused = read_card(fixed_card, card)) return refused;
  geometry::Rotation rotation;
  if (auto refused = geometry::handle_gr(card, context, rotation)) return refused;
  write_gm_card_for_gr(fixed_card, rotation, rewritten_card);
  return std::nullopt;
}

constexpr std::array<CardKind, 6> kCardTable{{
    {"GW", normalise_gw, read_and_handle<geometry::WireCard, geometry::handle_gw>, false},
    {"GA", normalise_ga, read_and_handle<geometry::ArcCard, geometry::handle_ga>, false},
    {"GH", normalise_gh, read_and_handle<geometry::HelixCard, geometry::handle_gh>, false},
    {"GX", normalise_gx, read_and_handle<geometry::ReflectionCard, geometry::handle_gx>, true},
    {"GR", normalise_gr, rotate_as_gm, true},
    {"GM", normalise_gm, read_and_handle<geometry::MoveCard, geometry::handle_gm>, true},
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
