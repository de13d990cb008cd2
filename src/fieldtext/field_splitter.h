// The field splitter: takes the next field off a free-format card text. Blanks (character 32
// only; tabs stay) around the text are ignored, so with a blank delimiter any run of blanks
// separates two fields, the field never holds a blank and the rest never begins or ends with one.
#pragma once

#include <cstddef>
#include <string_view>

#include "fieldtext/blanks.h"

namespace fieldtext {

struct SplitField {
  std::string_view field;  // the text before the first delimiter, trailing blanks removed
  std::string_view rest;   // the text after that delimiter, leading blanks removed
};

// The blank as delimiter, which every card's fields take (split_field with " " is this): the
// field is the first run of non-blanks, the rest what follows the blanks after it, trailing
// blanks left off. One pass.
inline SplitField split_at_blanks(std::string_view text) {
  const char* const end = text.data() + text.size();
  const char* const field = after_blanks(text.data(), end);
  const char* p = at_blank(field, end);
  const auto field_length = static_cast<std::size_t>(p - field);
  p = after_blanks(p, end);
  const char* rest_end = end;
  while (rest_end != p && rest_end[-1] == ' ') --rest_end;
  return {{field, field_length}, {p, static_cast<std::size_t>(rest_end - p)}};
}

// Both results view `text`. An empty or all-blank text gives an empty field and rest; a text
// without the delimiter (or an empty delimiter) gives the whole trimmed text as the field.
SplitField split_field(std::string_view text, std::string_view delimiter);

}  // namespace fieldtext
