// Line entry on the graphics screen: typed at the cursor with echo and backspace, ended by ENTER,
// through the front end's keys. ESC abandons the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "console/console.h"

namespace console {

// Reads a whole number: digits and a leading minus sign only. An empty entry reads 0; a number
// beyond the range of 32 bits is held at its nearest end. Nothing when ESC ends it.
std::optional<std::int32_t> enter_whole_number(Console& console);

// Reads one line from a text stream (the deck-name prompt, before any display opens), without its
// line end (LF or CR LF). Nothing when the stream has ended.
std::optional<std::string> read_stream_line(std::istream& in);

}  // namespace console
