#include "shell/report.h"

namespace shell {

namespace {

std::string location(const std::string& deck_name, const geometry::Refusal& refusal) {
  std::string text = deck_name + ", line " + std::to_string(refusal.line);
  if (!refusal.card.empty()) text += ", " + refusal.card + " card";
  return text;
}

}  // namespace

ExitStatus report_refusal(std::ostream& err, const std::string& deck_name,
                          const geometry::Refusal& refusal, const deck::ReadSettings& settings) {
  switch (refusal.kind) {
    case geometry::RefusalKind::kOverLength:
      // The message stands alone between empty lines; where it stands follows.
      err << '\n'
          << refusal.message << "\n\n"
          << "At " << location(deck_name, refusal) << ".\n";
      if (!settings.relaxed) err << kRelaxedHint << '\n';
      break;
    case geometry::RefusalKind::kNoWires:
      err << kNoWiresMessage << '\n';
      break;
    case geometry::RefusalKind::kRefused:
      err << location(deck_name, refusal) << ": " << refusal.message << '\n';
      break;
  }
  return ExitStatus::kDeckError;
}

ExitStatus report_platform_failure(std::ostream& err, const std::string& program,
                                   const console::PlatformFailure& failure) {
  err << program << ": cannot " << failure.operation << ' ' << failure.file << ": "
      << failure.reason << '\n';
  return ExitStatus::kPlatformFailure;
}

ExitStatus report_read_stop(std::ostream& err, const std::string& program,
                            const std::string& deck_name, const ReadStop& stop,
                            const deck::ReadSettings& settings) {
  if (const auto* refusal = std::get_if<geometry::Refusal>(&stop)) {
    return report_refusal(err, deck_name, *refusal, settings);
  }
  return report_platform_failure(err, program, std::get<console::PlatformFailure>(stop));
}

}  // namespace shell
