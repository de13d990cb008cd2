#include "deck/deck_reader.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "deck/nec2_reader.h"

namespace deck {

namespace {

// A handler's rewritten card is dispatched again; a chain of rewrites longer than this can only
// come from handlers that rewrite each other's cards without end.
constexpr int kMaxRewrites = 4;

bool has_name(std::string_view line, std::string_view name) {
  return line.size() >= 2 && line.substr(0, 2) == name;
}

std::string card_name_of(std::string_view line) { return std::string(line.substr(0, 2)); }

DeckError read_failure(const DeckPosition& position) {
  const int reason = errno != 0 ? errno : EIO;
  return DeckError{
      DeckErrorKind::kReadFailure, position.line_number + 1, {}, std::strerror(reason)};
}

bool read_line(DeckPosition& position) {
  errno = 0;
  if (!position.file->read_line(position.card_line)) return false;
  ++position.line_number;
  return true;
}

// Free-format cards may separate their fields with commas or semicolons as well as blanks, and
// in relaxed reading with tabs; these become blanks in place, so that the length and the columns
// of the line stay as read.
void blank_separators(std::string& line, const ReadSettings& settings) {
  const std::string_view separators = settings.relaxed ? ",;\t" : ",;";
  for (const char separator : separators) {
    for (auto at = line.find(separator); at != std::string::npos;
         at = line.find(separator, at + 1)) {
      line[at] = ' ';
    }
  }
}

// Normalises the card and hands its fixed card to its handler, then dispatches any card the
// handler wrote in its place (GR's synthesised GM card) the same way, from the name test on.
std::optional<DeckError> dispatch(const CardKind& first_kind, DeckPosition& position,
                                  geometry::BuildContext& context,
                                  std::span<const CardKind> card_kinds,
                                  const ReadSettings& settings) {
  const WideFields wide_fields = settings.relaxed ? WideFields::kShorten : WideFields::kStop;
  const CardKind* kind = &first_kind;
  std::string_view card = position.card_line;
  const auto error = [&position](DeckErrorKind error_kind, std::string message) {
    return DeckError{error_kind, position.line_number, card_name_of(position.card_line),
                     std::move(message)};
  };
  for (int rewrites = 0;; ++rewrites) {
    std::string message = kind->normalise(card, position.fixed_card, wide_fields);
    if (!message.empty()) return error(DeckErrorKind::kOverLength, std::move(message));
    if (kind->needs_wire && context.table.wire_count == 0) return std::nullopt;
    geometry::CardOutcome outcome = kind->handle(position.fixed_card, context);
    if (!outcome.error.empty()) return error(DeckErrorKind::kRefused, std::move(outcome.error));
    if (outcome.redispatch.empty()) return std::nullopt;
    if (rewrites == kMaxRewrites) {
      return error(DeckErrorKind::kRefused, "the card was rewritten too many times");
    }
    position.rewritten_card.swap(outcome.redispatch);
    card = position.rewritten_card;
    kind = find_card_kind(card_kinds, card);
    if (kind == nullptr) {
      return error(DeckErrorKind::kRefused, "the card was rewritten into \"" + card_name_of(card) +
                                                "\", which is not a geometry card");
    }
  }
}

}  // namespace

StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context,
                               const ReadSettings& settings) {
  if (settings.nec2) return read_nec2_structure(position, context);
  return read_structure(position, context, card_table(), settings);
}

StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context,
                               std::span<const CardKind> card_kinds, const ReadSettings& settings) {
  StructureResult result;
  console::TextFile* const file = position.file;
  if (file == nullptr || !file->is_open()) {
    result.error = DeckError{DeckErrorKind::kReadFailure, 0, {}, std::strerror(EBADF)};
    return result;
  }

  // The next line of the deck; on a read failure the error is set and the reading stops.
  const auto next_line = [&position, &result]() {
    if (read_line(position)) return true;
    result.error = read_failure(position);
    return false;
  };

  // Comment cards and anything else before CE are passed over unread.
  while (!file->at_end()) {
    if (!next_line()) return result;
    if (has_name(position.card_line, "CE")) break;
  }

  // The geometry ends only at GS, GE or the end of the file; CE, NX and EN mean nothing here.
  while (!file->at_end()) {
    if (!next_line()) return result;
    blank_separators(position.card_line, settings);
    if (has_name(position.card_line, "GS") || has_name(position.card_line, "GE")) break;
    const CardKind* kind = find_card_kind(card_kinds, position.card_line);
    if (kind == nullptr) continue;
    result.error = dispatch(*kind, position, context, card_kinds, settings);
    if (result.error) return result;
  }

  // The rest of the structure, from the line that ended the geometry, up to NX or EN.
  while (!has_name(position.card_line, "NX") && !has_name(position.card_line, "EN") &&
         !file->at_end()) {
    if (!next_line()) return result;
  }
  result.ended_at_nx = has_name(position.card_line, "NX");
  result.end_of_deck = file->at_end() || has_name(position.card_line, "EN");
  return result;
}

bool read_deck_line(DeckPosition& position, std::optional<DeckError>& error) {
  if (read_line(position)) return true;
  error = read_failure(position);
  return false;
}

bool rewind_deck(DeckPosition& position) {
  if (position.file == nullptr || !position.file->rewind()) return false;
  position.line_number = 0;
  position.card_line.clear();
  position.nec2_rest.clear();
  position.has_nec2_rest = false;
  return true;
}

}  // namespace deck
