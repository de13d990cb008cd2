#include "deck/refusal_hints.h"

#include <string_view>

namespace deck {

namespace {

// A deck that shows none of its faults in this many lines is not looked at further: the hint is
// a courtesy, and the refusal is already told.
constexpr int kLinesLooked = 100000;

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
char upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

enum class Look { kNone, kWireCard, kLowerCase, kIndented };

// How a line stands to the three cards that make wires: one of them as the reading takes it, in
// lower case (or mixed), indented by blanks or tabs, or none of them. The name must be followed
// by something that is not a letter, so that words of a comment ("Ghost", "Gain") are not cards.
Look look_of(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  const std::string_view card = line.substr(start);
  if (card.size() < 2) return Look::kNone;
  if (card.size() > 2 && (is_upper(card[2]) || is_lower(card[2]))) return Look::kNone;
  const char first = upper(card[0]);
  const char second = upper(card[1]);
  if (first != 'G' || (second != 'W' && second != 'A' && second != 'H')) return Look::kNone;
  if (start > 0) return Look::kIndented;
  if (!is_upper(card[0]) || !is_upper(card[1])) return Look::kLowerCase;
  return Look::kWireCard;
}

}  // namespace

std::optional<std::string> why_no_wires(console::TextFile& deck, bool names_in_any_case) {
  if (!deck.is_open() || !deck.rewind()) return std::nullopt;
  std::string line;
  bool seen_ce = false;
  bool cards_before_ce = false;
  int first_lower = 0;
  int first_indented = 0;
  for (int number = 1; number <= kLinesLooked && !deck.at_end(); ++number) {
    if (!deck.read_line(line)) break;
    if (!seen_ce) {
      if (line.starts_with("CE")) {
        seen_ce = true;
      } else if (look_of(line) != Look::kNone) {
        cards_before_ce = true;
      }
      continue;
    }
    switch (look_of(line)) {
      case Look::kWireCard:
        return std::nullopt;  // the cards are there: something else kept them from the table
      case Look::kLowerCase:
        if (first_lower == 0) first_lower = number;
        break;
      case Look::kIndented:
        if (first_indented == 0) first_indented = number;
        break;
      case Look::kNone:
        break;
    }
  }
  if (!seen_ce) {
    if (!cards_before_ce) return std::nullopt;
    return "(the deck has no CE card: its cards were taken as comments)";
  }
  if (first_lower != 0 && !names_in_any_case)
    return "(card names are in lower case: --nec2 reads them)";
  if (first_indented != 0) {
    return "(the card on line " + std::to_string(first_indented) +
           " is indented: a card's name starts in its first column)";
  }
  if (cards_before_ce) {
    return "(the deck's GW, GA and GH cards stand before its CE card and were taken as comments)";
  }
  return std::nullopt;
}

}  // namespace deck
