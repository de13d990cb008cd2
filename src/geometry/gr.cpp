#include "geometry/gr.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "deck/number_reading.h"
#include "geometry/card_fields.h"

namespace geometry {

namespace {

constexpr int kSignificantDigits = 7;

// 360 / nr rounded to five decimals: the nearest whole number of hundred-thousandths (with the
// 32-bit 0.501 for the half), times the 32-bit 0.00001, stored as a 32-bit value.
float rotation_angle(std::int32_t nr) {
  const double steps = std::floor(36000000.0 / nr + static_cast<double>(0.501F));
  return static_cast<float>(steps * static_cast<double>(0.00001F));
}

// The value rounded to seven significant digits, in plain decimal notation: no exponent, no
// trailing zeros, no point when it is whole, no 0 before the point of a value below 1.
std::string angle_text(float value) {
  if (value == 0.0F) return "0";
  // d.dddddde+XX: the seven digits and the place of the first.
  std::array<char, 32> buffer{};
  const char* const end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                    std::chars_format::scientific, kSignificantDigits - 1)
          .ptr;
  std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  std::string result;
  if (text.front() == '-') {
    result += '-';
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  digits += text[0];
  digits.append(text.substr(2, e - 2));
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string_view exponent_text = text.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  if (exponent < 0) {
    result += '.';
    result.append(static_cast<std::size_t>(-exponent - 1), '0');
    result += digits;
    return result;
  }
  const auto whole_digits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole_digits) {
    result += digits;
    result.append(whole_digits - digits.size(), '0');
    return result;
  }
  result.append(digits, 0, whole_digits);
  result += '.';
  result.append(digits, whole_digits);
  return result;
}

void append_right_aligned(std::string& card, std::string_view text, std::size_t width) {
  if (text.size() < width) card.append(width - text.size(), ' ');
  card.append(text);
}

}  // namespace

CardOutcome handle_gr(std::string_view fixed_card, BuildContext& /*context*/) {
  CardOutcome outcome;
  std::int32_t nr = 0;
  if (!read_i2_32(fixed_card, "NR", nr, outcome.error)) return outcome;
  if (nr == 0) {
    outcome.error = "NR is 0: the angle between the copies, 360 / NR, has no value";
    return outcome;
  }

  std::array<char, 16> copies{};
  const char* const copies_end =
      std::to_chars(copies.data(), copies.data() + copies.size(), std::int64_t{nr} - 1).ptr;

  // The tag increment goes along as its three columns stand, blanks included.
  const std::string_view increment = deck::fixed_field(fixed_card, kI1Column, kI1Width);
  std::string& card = outcome.redispatch;
  card = "GM";
  card.append(increment).append(kI1Width - increment.size(), ' ');
  append_right_aligned(
      card, std::string_view(copies.data(), static_cast<std::size_t>(copies_end - copies.data())),
      kI2Width);
  card.append("        0.        0.");
  append_right_aligned(card, angle_text(rotation_angle(nr)), kRealWidth);
  card.append("        0.        0.        0.        1.");
  return outcome;
}

}  // namespace geometry
