#include "shell/report.h"

#include <cerrno>
#include <cstring>

#include "console/output_descriptor.h"
#include "console/text_file.h"
#include "console/utf8.h"
#include "deck/refusal_hints.h"

namespace shell {

namespace {

std::string location(const std::string& deck_name, const geometry::Refusal& refusal) {
  std::string text = printable(deck_name) + ", line " + std::to_string(refusal.line);
  if (!refusal.card.empty()) text += ", " + printable(refusal.card) + " card";
  if (!refusal.field.empty()) text += ", " + printable(refusal.field);
  return text;
}

// Read again from its first line, under the name the reading opened.
std::optional<std::string> hint_for_no_wires(const std::string& deck_name,
                                             const deck::ReadSettings& settings) {
  console::TextFile deck;
  if (!deck.open(std::string(console::trim_blanks(deck_name)))) return std::nullopt;
  return deck::why_no_wires(deck, settings.reading == deck::Reading::kNec2);
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&shown](unsigned char byte) {
    shown += "\\x";
    shown += kHex[byte >> 4U];
    shown += kHex[byte & 15U];
  };
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = console::utf8_length(text, at);
    // A terminal takes the C1 controls (U+0080..U+009F, 0x9B the 8-bit CSI among them) as
    // commands whether they come as UTF-8 or as the bare bytes of another encoding: both are
    // escaped byte by byte, as are the C0 controls, DEL and every byte that is no UTF-8.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (length == 0 || c1 || (length == 1 && (byte < 0x20 || byte == 0x7f))) {
      const std::size_t count = c1 ? 2 : 1;
      for (std::size_t i = 0; i < count; ++i) escape(static_cast<unsigned char>(text[at + i]));
      at += count;
      continue;
    }
    shown.append(text.substr(at, length));
    at += length;
  }
  return shown;
}

ExitStatus report_refusal(std::ostream& err, const std::string& deck_name,
                          const geometry::Refusal& refusal, const deck::ReadSettings& settings) {
  switch (refusal.kind) {
    case geometry::RefusalKind::kOverLength:
      // The message stands alone between empty lines; where it stands follows.
      err << '\n'
          << printable(refusal.message) << "\n\n"
          << "At " << location(deck_name, refusal) << ".\n";
      if (settings.reading == deck::Reading::kSystem) err << kRelaxedHint << '\n';
      break;
    case geometry::RefusalKind::kNoWires:
      err << kNoWiresMessage << '\n';
      if (auto why = hint_for_no_wires(deck_name, settings)) err << printable(*why) << '\n';
      break;
    case geometry::RefusalKind::kRefused:
      err << location(deck_name, refusal) << ": " << printable(refusal.message) << '\n';
      break;
  }
  return ExitStatus::kDeckError;
}

void report_skipped_cards(std::ostream& err, const std::string& program, ProgramState& state) {
  for (const deck::SkippedCard& card : state.skipped_cards) {
    if (card.line <= state.told_through_line) continue;
    err << program << ": "
        << location(deck_file_name(state),
                    {geometry::RefusalKind::kRefused, card.name, card.line, {}})
        << ": " << card.reason << "; skipped (nec2c stops here)\n";
    state.told_through_line = card.line;
  }
}

ExitStatus report_platform_failure(std::ostream& err, const std::string& program,
                                   const console::PlatformFailure& failure) {
  err << program << ": cannot " << printable(failure.operation) << ' ' << printable(failure.file)
      << ": " << printable(failure.reason) << '\n';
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

void report_usage_error(std::ostream& err, const std::string& program, const std::string& why) {
  err << program << ": " << printable(why) << "\nTry '" << program << " --help' for the options.\n";
}

ExitStatus finish_output(std::ostream& out, std::ostream& err, const std::string& program,
                         ExitStatus status) {
  out.flush();
  const int error_number = console::write_error_of(out);
  if (error_number == 0) return status;
  if (error_number != EPIPE) {
    report_platform_failure(
        err, program,
        console::PlatformFailure{"write", "standard output", std::strerror(error_number)});
  }
  return ExitStatus::kPlatformFailure;
}

}  // namespace shell
