#include "deck/engine_deck.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "fieldtext/free_fields.h"

namespace deck {

namespace {

// The first integer field of a program card as the engines read it; 0 where it holds none.
std::int32_t first_integer(const std::string& text) {
  std::array<std::int32_t, 1> integers{};
  std::string error;
  fieldtext::read_free_fields(text, integers, {}, error);
  return integers[0];
}

// PT -2 prints every current, as an engine does without a PT card.
constexpr std::int32_t kPrintAllCurrents = -2;

std::string frequency_card(double mhz) {
  // Seventeen significant digits give the engine the very value asked for.
  std::array<char, 64> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), mhz,
                                 std::chars_format::scientific, 16);
  return "FR 0 1 0 0 " + std::string(digits.data(), end.ptr) + " 0";
}

}  // namespace

EngineDeck write_engine_deck(std::span<const ProgramCard> geometry_cards,
                             std::span<const ProgramCard> program_cards,
                             std::optional<double> frequency_mhz) {
  EngineDeck deck;
  std::string& text = deck.text;
  text = "CE\n";
  for (const ProgramCard& card : geometry_cards) text += card.text + '\n';
  // The frequency asked for stands first, before any card that executes the deck.
  if (frequency_mhz) text += frequency_card(*frequency_mhz) + '\n';
  bool executes = false;
  for (const ProgramCard& card : program_cards) {
    if (card.name == "EX") deck.has_excitation = true;
    if (card.name == "XQ" || card.name == "RP") executes = true;
    if (card.name == "FR" && frequency_mhz) continue;
    if (card.name == "PT" && first_integer(card.text) != kPrintAllCurrents) {
      deck.print_card_left_out = true;
      continue;
    }
    text += card.text + '\n';
  }
  if (!executes) {
    text += "XQ\n";
    deck.execute_card_added = true;
  }
  text += "EN\n";
  return deck;
}

}  // namespace deck
