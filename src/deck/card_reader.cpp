#include "deck/card_reader.h"

#include <string>

#include "console/text_file.h"
#include "fieldtext/digit_mask.h"

namespace deck::reader_detail {

geometry::Refusal value_refusal(std::string_view field_name, std::string_view meaning,
                                std::string_view text, std::string_view what) {
  geometry::Refusal refusal = geometry::refusal({});
  std::string& message = refusal.message;
  message.append(field_name);
  if (!meaning.empty()) message.append(" (").append(meaning).append(")");
  message.append(" value ").append(console::trim_blanks(text)).append(" ").append(what);
  return refusal;
}

std::int32_t digit_mask_of(std::string_view text) {
  return fieldtext::digit_mask(console::trim_blanks(text));
}

}  // namespace deck::reader_detail
