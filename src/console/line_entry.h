// Line entry on the graphics screen: typed at the cursor with echo and backspace, ended by ENTER,
// through the front end's keys. ESC abandons the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"

namespace console {

// Reads a whole number: digits and a leading minus sign only. An empty entry reads 0; a number
// beyond the range of 32 bits is held at its nearest end. Nothing when ESC ends it. The echo
// stays on the cursor's row, from the cursor to `last_column`: a key that would not fit is
// refused as it is typed, so the entry never writes over what stands beyond.
std::optional<std::int32_t> enter_whole_number(Console& console, int last_column = kTextColumns);

// Reads one line from a text stream (the deck-name prompt, before any display opens), without its
// line end (LF or CR LF). Nothing when the stream has ended, or when the line is longer than
// kLineLimit (then `too_long`, when given, is set): an endless input is never held whole.
std::optional<std::string> read_stream_line(std::istream& in, bool* too_long = nullptr);

}  // namespace console
