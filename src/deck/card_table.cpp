#include "deck/card_table.h"

#include <array>
#include <type_traits>

#include "deck/card_layouts.h"
#include "deck/card_notes.h"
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

// GR is handled as the GM card it is written as, which carries GR's I1 columns as they stand.
Refused rotate_as_gm(const geometry::RotationCard& card, const FieldTexts& texts,
                     geometry::BuildContext& context, std::string& rewritten_card) {
  geometry::Rotation rotation;
  if (auto refused = geometry::handle_gr(card, context, rotation)) return refused;
  std::string fixed_card;  // ten characters: no allocation
  write_fixed_card(kGrLayout, texts, fixed_card);
  write_gm_card_for_gr(fixed_card, rotation, rewritten_card);
  return std::nullopt;
}

// Calls the handler as the row's action does.
template <typename Card, auto Handle>
Refused handle(const Card& card, const FieldTexts& texts, geometry::BuildContext& context,
               std::string& rewritten_card) {
  if constexpr (std::is_invocable_v<decltype(Handle), const Card&, geometry::BuildContext&>) {
    static_cast<void>(texts);
    static_cast<void>(rewritten_card);
    return Handle(card, context);
  } else {
    return Handle(card, texts, context, rewritten_card);
  }
}

// None for a card with fields that are no numbers.
template <const auto& Layout, auto Handle>
constexpr PlainAction plain_action(bool needs_wire) {
  using Card = typename std::remove_cvref_t<decltype(Layout)>::CardType;
  if constexpr (!all_numbers(Layout)) {
    static_cast<void>(needs_wire);
    return nullptr;
  } else {
    if (needs_wire) {
      return
          [](std::string_view card_line, FieldTexts& texts, WideFields wide_fields,
             geometry::BuildContext& context, std::string& rewritten_card, bool whole_lines_only) {
            Card card;
            bool whole_line = false;
            if (!read_plain_card<Layout>(card_line, wide_fields, texts, card, whole_line) ||
                (whole_lines_only && !whole_line)) {
              return PlainOutcome{};
            }
            if (context.table.wire_count == 0) return PlainOutcome{true, whole_line, std::nullopt};
            return PlainOutcome{true, whole_line,
                                handle<Card, Handle>(card, texts, context, rewritten_card)};
          };
    }
    return [](std::string_view card_line, FieldTexts& texts, WideFields wide_fields,
              geometry::BuildContext& context, std::string& rewritten_card, bool whole_lines_only) {
      Card card;
      bool whole_line = false;
      if (!read_plain_card<Layout>(card_line, wide_fields, texts, card, whole_line) ||
          (whole_lines_only && !whole_line)) {
        return PlainOutcome{};
      }
      return PlainOutcome{true, whole_line,
                          handle<Card, Handle>(card, texts, context, rewritten_card)};
    };
  }
}

// The row of the card of `Layout`, handled by `Handle`: either a geometry handler taking the
// card's record and the build context, or one that also takes the texts and may write a card
// to be dispatched in its place.
template <const auto& Layout, auto Handle>
constexpr CardKind card_row(bool needs_wire) {
  using Card = typename std::remove_cvref_t<decltype(Layout)>::CardType;
  return CardKind{Layout.name,
                  needs_wire,
                  [](std::string_view card_line, FieldTexts& texts, WideFields wide_fields) {
                    return take_field_texts(Layout, card_line, texts, wide_fields);
                  },
                  [](const FieldTexts& texts, std::string& fixed_card) {
                    write_fixed_card(Layout, texts, fixed_card);
                  },
                  [](const FieldTexts& texts, geometry::BuildContext& context,
                     std::string& rewritten_card) -> Refused {
                    Card card;
                    if (auto refused = read_card(Layout, texts, card)) return refused;
                    return handle<Card, Handle>(card, texts, context, rewritten_card);
                  },
                  [](CardNotes& notes, const FieldTexts& texts, std::string_view card_name,
                     int line) { note_fields(notes, Layout, texts, card_name, line); },
                  plain_action<Layout, Handle>(needs_wire)};
}

constexpr std::array<CardKind, 6> kCardTable{{
    card_row<kGwLayout, geometry::handle_gw>(false),
    card_row<kGaLayout, geometry::handle_ga>(false),
    card_row<kGhLayout, geometry::handle_gh>(false),
    card_row<kGxLayout, geometry::handle_gx>(true),
    card_row<kGrLayout, rotate_as_gm>(true),
    card_row<kGmLayout, geometry::handle_gm>(true),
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
