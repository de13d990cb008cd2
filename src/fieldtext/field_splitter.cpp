#include "fieldtext/field_splitter.h"

#include <cstddef>

namespace fieldtext {

SplitField split_field(std::string_view text, std::string_view delimiter) {
  if (delimiter == " ") return split_at_blanks(text);
  // Plain index loops: every field of every card comes through here.
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  const std::string_view trimmed = text.substr(first, last - first);
  if (trimmed.empty() || delimiter.empty()) return {trimmed, {}};

  std::size_t at = 0;
  if (delimiter.size() == 1) {
    const char d = delimiter.front();
    while (at < trimmed.size() && trimmed[at] != d) ++at;
    if (at == trimmed.size()) return {trimmed, {}};
  } else {
    at = trimmed.find(delimiter);
    if (at == std::string_view::npos) return {trimmed, {}};
  }
  std::size_t field_end = at;
  while (field_end > 0 && trimmed[field_end - 1] == ' ') --field_end;
  // The whole delimiter is taken off, so a delimiter of several characters leaves no tail of
  // itself at the front of the rest.
  std::size_t rest_begin = at + delimiter.size();
  while (rest_begin < trimmed.size() && trimmed[rest_begin] == ' ') ++rest_begin;
  return {trimmed.substr(0, field_end), trimmed.substr(rest_begin)};
}

}  // namespace fieldtext
