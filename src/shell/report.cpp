#include "shell/report.h"

namespace shell {

namespace {

std::string location(const std::string& deck_name, const deck::DeckError& error) {
  std::string text = deck_name + ", line " + std::to_string(error.line);
  if (!error.card.empty()) text += ", " + error.card + " card";
  return text;
}

}  // namespace

ExitStatus report_deck_error(std::ostream& err, const std::string& program,
                             const std::string& deck_name, const deck::DeckError& error,
                             const deck::ReadSettings& settings) {
  switch (error.kind) {
    case deck::DeckErrorKind::kOverLength:
      // The message stands alone between empty lines; where it stands follows.
      err << '\n'
          << error.message << "\n\n"
          << "At " << location(deck_name, error) << ".\n";
      if (!settings.relaxed) err << kRelaxedHint << '\n';
      return ExitStatus::kDeckError;
    case deck::DeckErrorKind::kNoWires:
      err << kNoWiresMessage << '\n';
      return ExitStatus::kDeckError;
    case deck::DeckErrorKind::kRefused:
      err << location(deck_name, error) << ": " << error.message << '\n';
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
  err << program << ": cannot " << operation << ' ' << path << ": " << reason << '\n';
}

}  // namespace shell
