#include "deck/field_splitter.h"

namespace deck {

namespace {

std::string_view trim_leading(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view trim_trailing(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

}  // namespace

SplitField split_field(std::string_view text, std::string_view delimiter) {
  const std::string_view trimmed = trim_trailing(trim_leading(text));
  if (trimmed.empty() || delimiter.empty()) return {trimmed, {}};
  const auto at = trimmed.find(delimiter);
  if (at == std::string_view::npos) return {trimmed, {}};
  // The whole delimiter is taken off, so a delimiter of several characters leaves no tail of
  // itself at the front of the rest.
  return {trim_trailing(trimmed.substr(0, at)),
          trim_leading(trimmed.substr(at + delimiter.size()))};
}

}  // namespace deck
