// A card refused: the card's name, its line in the deck, and the reason. A handler gives the
// reason alone; the deck reader, which knows the card and its line, fills in the rest.
#pragma once

#include <optional>
#include <string>

namespace geometry {

enum class RefusalKind {
  kOverLength,  // a field longer than its fixed width: the message is the system's own
  kRefused,     // a card the system cannot build (capacity, range, undefined values)
  kNoWires,     // "No GW, GA, or GH cards!": a structure without a wire
};

struct Refusal {
  RefusalKind kind = RefusalKind::kRefused;
  std::string card;  // the card name, e.g. "GW"; empty when no card is concerned
  int line = 0;      // line number in the deck, from 1; 0 when no card is concerned
  std::string message;
  std::string field = {};  // the field of the card at fault ("field 5 (Z1)"), where one is named
};

// What everything that can refuse a card gives: nothing when the card is taken.
using Refused = std::optional<Refusal>;

inline Refusal refusal(std::string message) {
  return Refusal{RefusalKind::kRefused, {}, 0, std::move(message)};
}

}  // namespace geometry
