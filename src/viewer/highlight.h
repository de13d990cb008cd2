// The selected wire: stepped with "-" and "+" (wrapping at both ends) or asked for by number,
// always held between 1 and the wire count.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace viewer {

std::int16_t previous_wire(std::int16_t selected_wire, std::int16_t wire_count);
std::int16_t next_wire(std::int16_t selected_wire, std::int16_t wire_count);

// An entered number held between 1 and the wire count: 0 and below select wire 1, numbers above
// the count (however large) the last wire.
std::int16_t wire_of_entry(std::int32_t entry, std::int16_t wire_count);

inline constexpr const char* kWireNumberPrompt = "Enter segment number? ";

// Writes the prompt at row 20, column 10 (inside the picture area) and reads a whole number typed
// there. ESC during the entry keeps the selection as it was.
std::int16_t ask_for_wire_number(console::Console& console, std::int16_t selected_wire,
                                 std::int16_t wire_count);

}  // namespace viewer
