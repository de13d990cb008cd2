#include "shell/report.h"

#include <cerrno>
#include <cstring>

#include "shell/console/output_descriptor.h"

namespace shell {

namespace {

std::string location(const std::string& deck_name, const deck::DeckError& error) {
  std::string text = printable(deck_name) + ", line " + std::to_string(error.line);
  if (!error.card.empty()) text += ", " + printable(error.card) + " card";
  return text;
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kHex[byte >> 4U];
    shown += kHex[byte & 15U];
  }
  return shown;
}

void report_usage_error(std::ostream& err, const std::string& program, const std::string& why) {
  err << program << ": " << printable(why) << "\nTry '" << program << " --help' for the options.\n";
}

ExitStatus report_deck_error(std::ostream& err, const std::string& program,
                             const std::string& deck_name, const deck::DeckError& error,
                             const deck::ReadSettings& settings) {
  switch (error.kind) {
    case deck::DeckErrorKind::kOverLength:
      // The message stands alone between empty lines; where it stands follows.
      err << '\n'
          << printable(error.message) << "\n\n"
          << "At " << location(deck_name, error) << ".\n";
      if (!settings.relaxed) err << kRelaxedHint << '\n';
      return ExitStatus::kDeckError;
    case deck::DeckErrorKind::kNoWires:
      err << kNoWiresMessage << '\n';
      return ExitStatus::kDeckError;
    case deck::DeckErrorKind::kRefused:
      err << location(deck_name, error) << ": " << printable(error.message) << '\n';
      return ExitStatus::kDeckError;
    case deck::DeckErrorKind::kReadFailure:
      report_platform_failure(err, program, "read deck", deck_name, error.message);
      return ExitStatus::kPlatformFailure;
  }
  return ExitStatus::kDeckError;
}

void report_platform_failure(std::ostream& err, const std::string& program,
                             const std::string& operation, const std::string& path,
                             const std::string& reason) {
  err << program << ": cannot " << printable(operation) << ' ' << printable(path) << ": "
      << printable(reason) << '\n';
}

ExitStatus finish_output(std::ostream& out, std::ostream& err, const std::string& program,
                         ExitStatus status) {
  out.flush();
  const int error_number = console::write_error_of(out);
  if (error_number == 0) return status;
  if (error_number != EPIPE) {
    report_platform_failure(err, program, "write", "standard output", std::strerror(error_number));
  }
  return ExitStatus::kPlatformFailure;
}

}  // namespace shell
