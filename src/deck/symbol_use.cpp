#include "deck/symbol_use.h"

#include <array>

#include "fieldtext/dialect_fields.h"

namespace deck {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The cards whose fields are numbers.
constexpr std::array<std::string_view, 33> kNumericCards{
    "GW", "GA", "GH", "GM", "GR", "GX", "GS", "GE", "GC", "SP", "SM",
    "SC", "EX", "LD", "FR", "GN", "TL", "NT", "RP", "EK", "KH", "NE",
    "NH", "PQ", "PT", "XQ", "CP", "NX", "EN", "GD", "WG", "PL", "GF"};

bool in_expression(char c) {
  if (is_letter(c) || is_digit(c)) return true;
  return std::string_view("_.+-*/^()#%,").find(c) != std::string_view::npos;
}

// A number with a unit directly after it: 2.5mm, 60.7uH.
bool has_unit(std::string_view field) {
  static constexpr std::array<std::string_view, 9> kUnits{"MM", "CM", "IN", "FT", "PF",
                                                          "NF", "UF", "NH", "UH"};
  for (std::size_t i = 1; i + 2 <= field.size(); ++i) {
    if (!is_digit(field[i - 1]) && field[i - 1] != '.') continue;
    std::string unit(field.substr(i, 2));
    for (char& c : unit) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool ends = i + 2 == field.size() || !is_letter(field[i + 2]);
    for (const std::string_view u : kUnits) {
      if (u == unit && ends) return true;
    }
  }
  return false;
}

// Only what cannot be a damaged number counts: an operator other than a sign (old decks run
// fixed fields together, "0.0000-0.2500"), parentheses, a unit after a number, a wire gauge or
// a percentage; a name alone needs an SY card to mean anything.
bool holds_expression(std::string_view field) {
  if (field.empty()) return false;
  for (const char c : field) {
    if (!in_expression(c)) return false;
  }
  if (field.size() > 1 && field.front() == '#' &&
      field.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    return true;
  }
  if (field.size() > 1 && field.back() == '%' && is_digit(field[field.size() - 2])) return true;
  if (field.find_first_of("*/^()") != std::string_view::npos) return true;
  return has_unit(field);
}

// Whether the fields may hold an expression at all: one needs an operator other than a sign, a
// parenthesis, a gauge's # or a percentage, or a letter (a name or a unit) other than a number's
// exponent. Most cards of most decks are plain numbers, which this tells at once.
bool may_hold_expression(std::string_view fields) {
  for (const char c : fields) {
    switch (c) {
      case '*':
      case '/':
      case '^':
      case '(':
      case ')':
      case '#':
      case '%':
        return true;
      case 'E':
      case 'e':
        break;
      default:
        if (is_letter(c)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<SymbolUse> symbol_use_in_line(std::string_view line, int line_number) {
  if (line.size() < 2 || fieldtext::is_comment_line(line)) return std::nullopt;
  std::string name(line.substr(0, 2));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (name == "SY") return SymbolUse{line_number, name, true};
  bool numeric = false;
  for (const std::string_view card : kNumericCards) numeric = numeric || card == name;
  if (!numeric || !may_hold_expression(line.substr(2))) return std::nullopt;
  for (const fieldtext::DialectField& field : fieldtext::split_dialect_fields(line)) {
    if (holds_expression(field.text)) return SymbolUse{line_number, name, false};
  }
  return std::nullopt;
}

std::optional<SymbolUse> find_symbol_use(console::TextFile& file) {
  std::string line;
  int number = 0;
  while (!file.at_end() && file.read_line(line)) {
    if (auto use = symbol_use_in_line(line, ++number)) return use;
  }
  return std::nullopt;
}

void finish_symbol_scan(SymbolWatch& watch) {
  if (!watch.active || watch.complete) return;
  watch.complete = true;
  console::TextFile file;
  if (!file.open(watch.path)) return;
  std::string line;
  int number = 0;
  while (!file.at_end() && file.read_line(line)) {
    if (++number <= watch.checked_through) continue;
    watch.checked_through = number;
    if ((watch.use = symbol_use_in_line(line, number))) return;
  }
}

std::string symbol_use_message(const SymbolUse& use) {
  if (use.defines) {
    return "SY card: this deck defines symbols, which this reading takes as plain numbers; "
           "--nec2 reads them";
  }
  return use.card +
         " card: this deck writes expressions in its fields, which this reading takes as plain "
         "numbers; --nec2 reads them";
}

}  // namespace deck
