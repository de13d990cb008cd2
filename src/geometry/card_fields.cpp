#include "geometry/card_fields.h"

#include "fieldtext/number_reading.h"

namespace geometry {

bool read_i1(std::string_view fixed_card, std::string_view field_name, std::int16_t& value,
             std::string& error) {
  return fieldtext::read_integer_field(fixed_card, kI1Column, kI1Width, field_name, value, error);
}

bool read_i2(std::string_view fixed_card, std::string_view field_name, std::int16_t& value,
             std::string& error) {
  return fieldtext::read_integer_field(fixed_card, kI2Column, kI2Width, field_name, value, error);
}

bool read_i2_32(std::string_view fixed_card, std::string_view field_name, std::int32_t& value,
                std::string& error) {
  return fieldtext::read_integer_field_32(fixed_card, kI2Column, kI2Width, field_name, value, error);
}

bool read_real_fields(std::string_view fixed_card, std::size_t first_number,
                      std::span<const std::string_view> names, std::span<float> values,
                      std::string& error) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!fieldtext::read_real_field(fixed_card, real_field_column(first_number + k), kRealWidth,
                               names[k], values[k], error)) {
      return false;
    }
  }
  return true;
}

bool read_itg_ns_and_reals(std::string_view fixed_card, std::int16_t& itg, std::int16_t& ns,
                           std::span<const std::string_view> names, std::span<float> values,
                           std::string& error) {
  return read_i1(fixed_card, "ITG", itg, error) && read_i2(fixed_card, "NS", ns, error) &&
         read_real_fields(fixed_card, 1, names, values, error);
}

}  // namespace geometry
