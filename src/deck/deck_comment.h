// The first comment line of a deck: the text of its first CM card, the card's name and the blanks
// around the text left out. The comment cards stand before CE, so reading stops there.
#pragma once

#include <string>

#include "console/text_file.h"

namespace deck {

// Reads from the file's current position; empty when a CE card or the end of the file comes
// before any CM card, or when the file cannot be read.
std::string first_comment(console::TextFile& file);

}  // namespace deck
