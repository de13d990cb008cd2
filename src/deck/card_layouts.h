// The layout of each geometry card, once: its fields in order with their names, widths and kinds,
// and the member of the card's record that each is read into. Everything else about a card is
// made from its layout (card_table.h): the normaliser takes the card line's fields against these
// widths, the fixed card holds them in these columns behind the card name (the first field at
// column 3, each after the one before), and the card reader reads them into the record the
// handler takes. A field has one name in every message: the over-length message's, followed by
// its meaning in brackets where the field has one (GR's I2 is "I2 (NR)").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "geometry/cards.h"

namespace deck {

enum class FieldKind {
  kInteger,    // a number rounded to an integer (16 bits, or 32 where the record holds 32)
  kReal,       // a number as a 32-bit float
  kText,       // taken as it stands, never read as a number
  kDigitMask,  // text whose digits are read as the digit mask
};

template <typename Card>
using FieldTarget =
    std::variant<std::monostate, std::int16_t Card::*, std::int32_t Card::*, float Card::*>;

template <typename Card>
struct Field {
  std::string_view name;
  std::size_t width;
  FieldKind kind;
  FieldTarget<Card> target;       // none for a text field that nothing reads
  std::string_view meaning = {};  // shown in brackets after the name, outside the over-length text
};

template <typename Card>
struct CardLayout {
  using CardType = Card;

  std::string_view name;
  std::span<const Field<Card>> fields;
  // Fields that follow only when the card line holds text after the last of `fields` (GM's F8 to
  // F10); `has_tail` records in the record that they were given.
  std::span<const Field<Card>> tail = {};
  bool Card::*has_tail = nullptr;
};

// The column of the first field, behind the two characters of the card name.
inline constexpr std::size_t kFirstFieldColumn = 3;

// Field `index` of the layout, counted through `fields` and on into `tail`.
template <typename Card>
constexpr const Field<Card>& field_at(const CardLayout<Card>& layout, std::size_t index) {
  return index < layout.fields.size() ? layout.fields[index]
                                      : layout.tail[index - layout.fields.size()];
}

// The first column of field `index` of the layout, counted through `fields` and on into `tail`.
template <typename Card>
constexpr std::size_t field_column(const CardLayout<Card>& layout, std::size_t index) {
  std::size_t column = kFirstFieldColumn;
  for (std::size_t k = 0; k < index; ++k) column += field_at(layout, k).width;
  return column;
}

namespace layout_detail {

using geometry::ArcCard;
using geometry::HelixCard;
using geometry::MoveCard;
using geometry::ReflectionCard;
using geometry::RotationCard;
using geometry::WireCard;

constexpr auto kInt = FieldKind::kInteger;
constexpr auto kReal = FieldKind::kReal;

inline constexpr std::array<Field<WireCard>, 9> kGwFields{{{"ITG", 3, kInt, &WireCard::itg},
                                                           {"NS", 5, kInt, &WireCard::ns},
                                                           {"XW1", 10, kReal, &WireCard::xw1},
                                                           {"YW1", 10, kReal, &WireCard::yw1},
                                                           {"ZW1", 10, kReal, &WireCard::zw1},
                                                           {"XW2", 10, kReal, &WireCard::xw2},
                                                           {"YW2", 10, kReal, &WireCard::yw2},
                                                           {"ZW2", 10, kReal, &WireCard::zw2},
                                                           {"RAD", 10, kReal, &WireCard::rad}}};
inline constexpr std::array<Field<ArcCard>, 6> kGaFields{{{"ITG", 3, kInt, &ArcCard::itg},
                                                          {"NS", 5, kInt, &ArcCard::ns},
                                                          {"RADA", 10, kReal, &ArcCard::rada},
                                                          {"ANG1", 10, kReal, &ArcCard::ang1},
                                                          {"ANG2", 10, kReal, &ArcCard::ang2},
                                                          {"RAD", 10, kReal, &ArcCard::rad}}};
inline constexpr std::array<Field<HelixCard>, 9> kGhFields{{{"ITG", 3, kInt, &HelixCard::itg},
                                                            {"NS", 5, kInt, &HelixCard::ns},
                                                            {"S", 10, kReal, &HelixCard::s},
                                                            {"HL", 10, kReal, &HelixCard::hl},
                                                            {"A1", 10, kReal, &HelixCard::a1},
                                                            {"B1", 10, kReal, &HelixCard::b1},
                                                            {"A2", 10, kReal, &HelixCard::a2},
                                                            {"B2", 10, kReal, &HelixCard::b2},
                                                            {"RAD", 10, kReal, &HelixCard::rad}}};
inline constexpr std::array<Field<MoveCard>, 9> kGmFields{{{"ITGI", 3, kInt, &MoveCard::itgi},
                                                           {"NRPT", 5, kInt, &MoveCard::nrpt},
                                                           {"ROX", 10, kReal, &MoveCard::rox},
                                                           {"ROY", 10, kReal, &MoveCard::roy},
                                                           {"ROZ", 10, kReal, &MoveCard::roz},
                                                           {"XS", 10, kReal, &MoveCard::xs},
                                                           {"YS", 10, kReal, &MoveCard::ys},
                                                           {"ZS", 10, kReal, &MoveCard::zs},
                                                           {"F7", 10, kReal, &MoveCard::f7}}};
inline constexpr std::array<Field<MoveCard>, 3> kGmTail{{{"F8", 10, kReal, &MoveCard::f8},
                                                         {"F9", 10, kReal, &MoveCard::f9},
                                                         {"F10", 10, kReal, &MoveCard::f10}}};
// GX's I2 holds mirror digits, read as the digit mask; GR's I1 goes into the GM card that GR is
// written as, as it stands. Real fields of either card are dropped.
inline constexpr std::array<Field<ReflectionCard>, 2> kGxFields{
    {{"I1", 3, kInt, &ReflectionCard::tag_increment},
     {"I2", 5, FieldKind::kDigitMask, &ReflectionCard::planes}}};
inline constexpr std::array<Field<RotationCard>, 2> kGrFields{
    {{"I1", 3, FieldKind::kText, {}}, {"I2", 5, kInt, &RotationCard::nr, "NR"}}};

}  // namespace layout_detail

// GW: ITG, NS, XW1, YW1, ZW1, XW2, YW2, ZW2, RAD; 80 characters.
inline constexpr CardLayout<geometry::WireCard> kGwLayout{"GW", layout_detail::kGwFields};
// GA: ITG, NS, RADA, ANG1, ANG2, RAD; 50 characters.
inline constexpr CardLayout<geometry::ArcCard> kGaLayout{"GA", layout_detail::kGaFields};
// GH: ITG, NS, S, HL, A1, B1, A2, B2, RAD; 80 characters.
inline constexpr CardLayout<geometry::HelixCard> kGhLayout{"GH", layout_detail::kGhFields};
// GM: ITGI, NRPT, ROX, ROY, ROZ, XS, YS, ZS, F7, and F8, F9, F10 only when text remains after
// F7: 80 characters, or 110 with F8 to F10 (an absent one ten blanks).
inline constexpr CardLayout<geometry::MoveCard> kGmLayout{
    "GM", layout_detail::kGmFields, layout_detail::kGmTail, &geometry::MoveCard::long_card};
// GX and GR: I1, I2; 10 characters.
inline constexpr CardLayout<geometry::ReflectionCard> kGxLayout{"GX", layout_detail::kGxFields};
inline constexpr CardLayout<geometry::RotationCard> kGrLayout{"GR", layout_detail::kGrFields};

}  // namespace deck
