// Obtaining the deck name: the command-line text, or the prompt "NEC input file name?" repeated
// until the file test opens the file.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace shell {

inline constexpr const char* kDeckPrompt = "NEC input file name?";

// The first name that passes the file test, starting with `initial`; nothing when the input ends
// while the prompt waits. Before the prompt comes back for a name that did not open, one line on
// `err` gives the reason ("tolvane: cannot open NAME: REASON"); no name at all needs none. An
// answer longer than console::kLineLimit ends the asking too (`too_long` then says so).
std::optional<std::string> obtain_deck_name(std::string initial, std::istream& in,
                                            std::ostream& out, std::ostream& err,
                                            const std::string& program, bool* too_long = nullptr);

}  // namespace shell
