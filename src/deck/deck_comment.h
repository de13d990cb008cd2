// The comment a deck opens with: the text of its first comment card (CM, or the CE card that
// ends them) that says what the deck models, the card's name and the blanks around the text left
// out. A modeller's banner ("--- NEC2 Input File created or edited by ... ---") or a rule of
// dashes is passed over. The comment cards stand before CE, so reading stops there.
#pragma once

#include <string>
#include <string_view>

#include "console/text_file.h"

namespace deck {

// Reads from the file's current position; empty when no comment card before the end of the
// comments (CE) or of the file says anything, or when the file cannot be read.
std::string first_comment(console::TextFile& file);

// Whether a comment's text names who wrote the file rather than what it holds, or holds no
// letter or digit at all (an empty comment included).
bool is_banner(std::string_view text);

}  // namespace deck
