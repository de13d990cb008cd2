// The field splitter: takes the next field off a free-format card text. Blanks (character 32
// only; tabs stay) around the text are ignored, so with a blank delimiter any run of blanks
// separates two fields, the field never holds a blank and the rest never begins or ends with one.
#pragma once

#include <string_view>

namespace fieldtext {

struct SplitField {
  std::string_view field;  // the text before the first delimiter, trailing blanks removed
  std::string_view rest;   // the text after that delimiter, leading blanks removed
};

// Both results view `text`. An empty or all-blank text gives an empty field and rest; a text
// without the delimiter (or an empty delimiter) gives the whole trimmed text as the field.
SplitField split_field(std::string_view text, std::string_view delimiter);

}  // namespace fieldtext
