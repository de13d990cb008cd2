// The shortest texts of field values: the fewest characters that the number reading reads back to
// the same stored value, written without a 0 before the decimal point, without a '+' and with the
// exponent unpadded: 0 gives "0", -0.509 "-.509", 1.23456E-05 "1.23456E-5", 10000 "1E4". Among
// texts of the same length the plain form wins, then one digit before the point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fieldtext {

// Held on the stack, so that writing a number allocates nothing.
struct FieldText {
  std::array<char, 24> chars{};
  std::size_t size = 0;

  std::string_view view() const { return {chars.data(), size}; }
};

// A finite 32-bit float: the text reads back to the same float, its sign included (-0 stays -0).
FieldText shortest_real_text(float value);

// The same text found from the field that was read, without looking at the float: a decimal of
// six significant digits or fewer reads as a float (a normal one) that no other decimal of so
// few digits reads as, so those digits are the fewest that read back to it. `field` is a number
// and nothing else (number_length takes all of it) and `value` the float it reads as. False,
// `text` left as it was, when the field has more digits, or the value is zero or not a normal
// float.
bool shortest_text_of_field(std::string_view field, float value, FieldText& text);

// A 16-bit integer: the text reads back to the same value as an integer field.
FieldText shortest_integer_text(std::int16_t value);

// A finite value rounded to `significant_digits` (1 to 17) in plain notation, in the same layout:
// no exponent, no trailing zeros, no point when it is whole, no 0 before the point (22.5, ".36",
// "90"); 0 gives "0".
std::string plain_decimal_text(double value, int significant_digits);

}  // namespace fieldtext
