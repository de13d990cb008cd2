#include "shell/deck_name.h"

#include "console/line_entry.h"
#include "console/text_file.h"

namespace shell {

std::optional<std::string> obtain_deck_name(std::string initial, std::istream& in,
                                            std::ostream& out) {
  std::string name = std::move(initial);
  while (console::file_test(name) != console::FileTest::kOpens) {
    out << kDeckPrompt << std::flush;
    auto answer = console::read_stream_line(in);
    if (!answer) {
      out << '\n' << std::flush;
      return std::nullopt;
    }
    name = std::move(*answer);
  }
  return name;
}

}  // namespace shell
