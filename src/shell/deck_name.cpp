/*
 * Alternates between the file test and the prompt until a name opens or the input ends.
 */
#include "shell/deck_name.h"

#include "console/line_entry.h"
#include "console/text_file.h"
#include "shell/report.h"

namespace shell {

std::optional<std::string> obtain_deck_name(std::string initial, std::istream& in,
                                            std::ostream& out, std::ostream& err,
                                            const std::string& program, bool* too_long) {
  std::string name = std::move(initial);
  std::string reason;
  while (console::file_test(name, &reason) != console::FileTest::kOpens) {
    // The trimmed copy serves only the blank check and the message; the name tested and returned
    // keeps its blanks.
    const std::string tried(console::trim_blanks(name));
    if (!tried.empty()) {
      report_platform_failure(err, program, console::PlatformFailure{"open", tried, reason});
    }
    out << kDeckPrompt << std::flush;
    auto answer = console::read_stream_line(in, too_long);
    if (!answer) {
      // The prompt ends without a newline, so this one keeps the caller's next output off its
      // line.
      out << '\n' << std::flush;
      return std::nullopt;
    }
    name = std::move(*answer);
  }
  return name;
}

}  // namespace shell
