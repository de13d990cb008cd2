// Reading a handler's fields off its fixed card: I1 (columns 3-5) and I2 (columns 6-10) as 16-bit
// integers, and the real fields F1, F2, ... in ten-column fields from column 11, each as a 32-bit
// float. A field whose value does not fit refuses the card with a reason that names the field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace geometry {

inline constexpr std::size_t kI1Column = 3;
inline constexpr std::size_t kI1Width = 3;
inline constexpr std::size_t kI2Column = 6;
inline constexpr std::size_t kI2Width = 5;

// The first column of the real field F`number` (F1 at column 11).
constexpr std::size_t real_field_column(std::size_t number) { return 11 + (number - 1) * 10; }
inline constexpr std::size_t kRealWidth = 10;

bool read_i1(std::string_view fixed_card, std::string_view field_name, std::int16_t& value,
             std::string& error);
bool read_i2(std::string_view fixed_card, std::string_view field_name, std::int16_t& value,
             std::string& error);
// I2 read into 32 bits.
bool read_i2_32(std::string_view fixed_card, std::string_view field_name, std::int32_t& value,
                std::string& error);

// Reads values.size() real fields in order, starting at F`first_number`; names[k] names the k-th.
bool read_real_fields(std::string_view fixed_card, std::size_t first_number,
                      std::span<const std::string_view> names, std::span<float> values,
                      std::string& error);

// The fields of the cards that make wires (GW, GA, GH): ITG in I1, NS in I2, then N real fields
// from F1.
template <std::size_t N>
struct WireCardFields {
  std::int16_t itg = 0;
  std::int16_t ns = 0;
  std::array<float, N> reals{};
};

bool read_itg_ns_and_reals(std::string_view fixed_card, std::int16_t& itg, std::int16_t& ns,
                           std::span<const std::string_view> names, std::span<float> values,
                           std::string& error);

template <std::size_t N>
bool read_wire_card(std::string_view fixed_card, const std::array<std::string_view, N>& names,
                    WireCardFields<N>& fields, std::string& error) {
  return read_itg_ns_and_reals(fixed_card, fields.itg, fields.ns, names, fields.reals, error);
}

}  // namespace geometry
