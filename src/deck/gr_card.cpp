#include "deck/gr_card.h"

#include <array>
#include <charconv>
#include <cstddef>

#include "deck/card_layouts.h"
#include "fieldtext/number_reading.h"
#include "fieldtext/number_text.h"

namespace deck {

namespace {

constexpr int kSignificantDigits = 7;

// The columns of GR's I1 and of GM's NRPT and ROZ.
constexpr std::size_t kIncrementColumn = field_column(kGrLayout, 0);
constexpr std::size_t kIncrementWidth = kGrLayout.fields[0].width;
constexpr std::size_t kCopiesWidth = kGmLayout.fields[1].width;
constexpr std::size_t kAngleWidth = kGmLayout.fields[4].width;

void append_right_aligned(std::string& card, std::string_view text, std::size_t width) {
  if (text.size() < width) card.append(width - text.size(), ' ');
  card.append(text);
}

}  // namespace

void write_gm_card_for_gr(std::string_view gr_fixed_card, const geometry::Rotation& rotation,
                          std::string& gm_card) {
  std::array<char, 24> copies{};
  const char* const copies_end =
      std::to_chars(copies.data(), copies.data() + copies.size(), rotation.copies).ptr;

  // The tag increment goes along as its columns stand, blanks included.
  const std::string_view increment =
      fieldtext::fixed_field(gr_fixed_card, kIncrementColumn, kIncrementWidth);
  gm_card = "GM";
  gm_card.append(increment).append(kIncrementWidth - increment.size(), ' ');
  append_right_aligned(
      gm_card,
      std::string_view(copies.data(), static_cast<std::size_t>(copies_end - copies.data())),
      kCopiesWidth);
  gm_card.append("        0.        0.");
  // The angle with at most seven significant digits, in plain decimal notation.
  append_right_aligned(gm_card, fieldtext::plain_decimal_text(rotation.angle, kSignificantDigits),
                       kAngleWidth);
  gm_card.append("        0.        0.        0.        1.");
}

}  // namespace deck
