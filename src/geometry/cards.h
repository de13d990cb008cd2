// The geometry cards as the handlers take them: the values of their fields, read off the card by
// the deck layer. The members are named as the fields are; nothing here knows a column.
#pragma once

#include <cstdint>

namespace geometry {

// GW: one straight wire.
struct WireCard {
  std::int16_t itg = 0;
  std::int16_t ns = 0;
  float xw1 = 0.0F;
  float yw1 = 0.0F;
  float zw1 = 0.0F;
  float xw2 = 0.0F;
  float yw2 = 0.0F;
  float zw2 = 0.0F;
  float rad = 0.0F;
};

// GA: an arc of NS chords in the X-Z plane.
struct ArcCard {
  std::int16_t itg = 0;
  std::int16_t ns = 0;
  float rada = 0.0F;
  float ang1 = 0.0F;
  float ang2 = 0.0F;
  float rad = 0.0F;
};

// GH: a helix or spiral of NS pieces.
struct HelixCard {
  std::int16_t itg = 0;
  std::int16_t ns = 0;
  float s = 0.0F;
  float hl = 0.0F;
  float a1 = 0.0F;
  float b1 = 0.0F;
  float a2 = 0.0F;
  float b2 = 0.0F;
  float rad = 0.0F;
};

// GM: turns and shifts, with NRPT copies; F7 alone, or F7 to F10 on a long card.
struct MoveCard {
  std::int16_t itgi = 0;
  std::int16_t nrpt = 0;
  float rox = 0.0F;
  float roy = 0.0F;
  float roz = 0.0F;
  float xs = 0.0F;
  float ys = 0.0F;
  float zs = 0.0F;
  float f7 = 0.0F;
  float f8 = 0.0F;
  float f9 = 0.0F;
  float f10 = 0.0F;
  bool long_card = false;  // F8 to F10 were given
};

// GX: mirror copies, I1 the tag increment and I2's digits read as the digit mask of planes.
struct ReflectionCard {
  std::int16_t tag_increment = 0;
  std::int32_t planes = 0;
};

// GR: NR copies around the Z axis (its I1 goes into the GM card it is written as, as text).
struct RotationCard {
  std::int32_t nr = 0;
};

}  // namespace geometry
