#include "deck/deck_reader.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "deck/card_name.h"
#include "deck/card_notes.h"
#include "deck/markers.h"
#include "deck/nec2_reader.h"

namespace deck {

namespace {

// A handler's rewritten card is dispatched again; a chain of rewrites longer than this can only
// come from handlers that rewrite each other's cards without end.
constexpr int kMaxRewrites = 4;

constexpr const char* kReadDeck = "read deck";

console::PlatformFailure read_failure(int error_number) {
  return console::PlatformFailure{kReadDeck, {}, std::strerror(error_number)};
}

// A line past the limit is a fault of the deck, named by its line and, where its start is one,
// its card.
geometry::Refusal over_long_line(const DeckPosition& position) {
  const std::string_view start = std::string_view(position.card_line).substr(0, 2);
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const bool names_card = start.size() == 2 && is_letter(start[0]) && is_letter(start[1]);
  return geometry::Refusal{
      geometry::RefusalKind::kRefused, names_card ? std::string(start) : std::string(),
      position.line_number + 1,
      "the line is longer than " + std::to_string(console::kLineLimit) + " characters"};
}

// Why the line after card_line (which holds what was read of it) could not be read.
void tell_read_stop(const DeckPosition& position, StructureResult& result) {
  if (position.file->line_too_long()) {
    result.refusal = over_long_line(position);
  } else {
    result.failure = read_failure(errno != 0 ? errno : EIO);
  }
}

bool read_line(DeckPosition& position) {
  errno = 0;
  if (!position.file->read_line(position.card_line)) return false;
  ++position.line_number;
  return true;
}

std::string_view separators_of(const ReadSettings& settings) {
  return tabs_separate(settings.reading) ? ",;\t" : ",;";
}

bool has_separators(std::string_view line, const ReadSettings& settings) {
  for (const char separator : separators_of(settings)) {
    if (line.find(separator) != std::string_view::npos) return true;
  }
  return false;
}

// Free-format cards may separate their fields with commas or semicolons as well as blanks, and
// in relaxed reading with tabs; these become blanks in place, so that the length and the columns
// of the line stay as read.
void blank_separators(std::string& line, const ReadSettings& settings) {
  for (const char separator : separators_of(settings)) {
    for (auto at = line.find(separator); at != std::string::npos;
         at = line.find(separator, at + 1)) {
      line[at] = ' ';
    }
  }
}

// Normalises the card and hands the texts of its fields to its handler, then dispatches any card
// the handler wrote in its place (GR's synthesised GM card) the same way, from the name test on.
// `plain_line` tells whether the line was a card of plain numbers and nothing else. `card_line`
// is the line as read, or the deck position's copy of it with its separators blanked. With
// `plain_lines_only`, any other line is left alone (no refusal, `plain_line` false).
geometry::Refused dispatch(const CardKind& first_kind, std::string_view card_line,
                           DeckPosition& position, geometry::BuildContext& context,
                           std::span<const CardKind> card_kinds, const ReadSettings& settings,
                           bool& plain_line, bool plain_lines_only = false) {
  plain_line = false;
  const WideFields wide_fields =
      settings.reading == Reading::kRelaxed ? WideFields::kShorten : WideFields::kStop;
  const CardKind* kind = &first_kind;
  std::string_view card = card_line;
  // A refusal is told at the card line that led to it, under that line's name.
  const auto at_card = [&position, card_line](geometry::Refusal refusal) -> geometry::Refused {
    refusal.card = std::string(card_name(card_line));
    refusal.line = position.line_number;
    return refusal;
  };
  for (int rewrites = 0;; ++rewrites) {
    // The texts may look into the card written before, so a new one goes beside it.
    position.next_card.clear();
    // Made in place: an outcome moved about costs more than reading some cards.
    const PlainOutcome plain =
        kind->act_plain == nullptr
            ? PlainOutcome{}
            : kind->act_plain(card, position.field_texts, wide_fields, context, position.next_card,
                              plain_lines_only && rewrites == 0);
    if (plain.taken) {
      if (rewrites == 0) plain_line = plain.whole_line;
      if (plain.refused) return at_card(*plain.refused);
    } else {
      if (plain_lines_only && rewrites == 0) return std::nullopt;
      if (auto refused = kind->take_texts(card, position.field_texts, wide_fields)) {
        return at_card(std::move(*refused));
      }
      if (kind->needs_wire && context.table.wire_count == 0) return std::nullopt;
      if (rewrites == 0 && settings.notes != nullptr) {
        kind->note_fields(*settings.notes, position.field_texts, card_name(card),
                          position.line_number);
      }
      if (auto refused = kind->act(position.field_texts, context, position.next_card)) {
        return at_card(std::move(*refused));
      }
    }
    if (position.next_card.empty()) return std::nullopt;
    if (rewrites == kMaxRewrites) {
      return at_card(geometry::refusal("the card was rewritten too many times"));
    }
    std::swap(position.rewritten_card, position.next_card);
    card = position.rewritten_card;
    kind = find_card_kind(card_kinds, card);
    if (kind == nullptr) {
      return at_card(geometry::refusal("the card was rewritten into \"" +
                                       std::string(card_name(card)) +
                                       "\", which is not a geometry card"));
    }
  }
}

// The wires a card has just made carry its line.
void record_card_line(geometry::WireTable& table, int first_new, int line) {
  for (int i = first_new; i <= table.wire_count; ++i) {
    table.lines[static_cast<std::size_t>(i)] = line;
  }
}

// What the notes want of a line between the GS card on `gs_line` and the GE card: every card of
// the table, which the reader passes over, and then GE's ground (`gs_line` becomes 0 at GE).
void note_line_after_gs(CardNotes& notes, const DeckPosition& position,
                        std::span<const CardKind> card_kinds, const ReadSettings& settings,
                        int& gs_line) {
  std::string line = position.card_line;
  blank_separators(line, settings);
  if (has_card_name(line, "GE")) {
    note_ge_card(notes, line);
    gs_line = 0;
  } else if (find_card_kind(card_kinds, line) != nullptr) {
    note_after_gs(notes, line, position.line_number, gs_line);
  }
}

}  // namespace

namespace {

// The control cards that place no marker on the structure read, for the notes of the check.
void note_skipped_markers(const StructureResult& result, const geometry::WireTable& table,
                          CardNotes& notes) {
  if (result.stopped() || result.control_cards.cards.empty()) return;
  for (SkippedMarker& skipped : place_markers(result.control_cards, table).skipped) {
    note_skipped_marker(notes, skipped.card, skipped.line, std::move(skipped.reason));
  }
}

}  // namespace

StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context,
                               const ReadSettings& settings) {
  StructureResult result;
  if (settings.notes != nullptr) settings.notes->clear();
  // A deck that is not open is refused as the system's reading refuses it.
  if (settings.reading == Reading::kNec2 && position.file != nullptr && position.file->is_open()) {
    result = read_nec2_structure(position, context, settings);
    // The feeds, loads and lines among the program cards, for the markers of the picture.
    for (const ProgramCard& card : result.program_cards) {
      scan_control_line(card.text, card.line, settings, result.control_cards);
      if (settings.notes != nullptr) note_program_card(*settings.notes, card.text);
    }
    if (settings.notes != nullptr) {
      settings.notes->ground = result.ground;
      for (const SkippedCard& card : result.skipped_cards) {
        note_unknown_card(*settings.notes, card.name, card.line);
      }
    }
  } else {
    result = read_structure(position, context, card_table(), settings);
  }
  if (settings.notes != nullptr) note_skipped_markers(result, context.table, *settings.notes);
  return result;
}

StructureResult read_structure(DeckPosition& position, geometry::BuildContext& context,
                               std::span<const CardKind> card_kinds, const ReadSettings& settings) {
  StructureResult result;
  CardNotes* const notes = settings.notes;
  if (notes != nullptr) notes->clear();
  console::TextFile* const file = position.file;
  if (file == nullptr || !file->is_open()) {
    result.failure = read_failure(EBADF);
    return result;
  }

  // The scan for symbols looks at each line as it was read, before its separators are blanked.
  SymbolWatch& watch = position.symbol_watch;
  // The next line of the deck; on a read failure the error is set and the reading stops (and so
  // does the scan, which could not read that line either).
  const auto next_line = [&position, &result, &watch]() {
    if (read_deck_line(position, result)) return true;
    watch.stop_at(position.line_number + 1);
    return false;
  };

  // Comment cards and anything else before CE are passed over unread.
  while (!file->at_end()) {
    if (!next_line()) return result;
    watch.look_at(position.card_line, position.line_number);
    if (has_card_name(position.card_line, "CE")) break;
  }

  // The geometry ends only at GS, GE or the end of the file; CE, NX and EN mean nothing here.
  // Its lines are read as views of the file's bytes, and copied into the position only where
  // they are rewritten (separators blanked) or where the reading stops at one.
  bool ended_at_card = false;  // at GS or GE
  std::string_view line = position.card_line;
  const auto keep_line = [&position, &line]() {
    if (line.data() != position.card_line.data()) position.card_line.assign(line);
    line = position.card_line;
  };
  while (!file->at_end()) {
    errno = 0;
    if (!file->read_line_view(line)) {
      keep_line();
      tell_read_stop(position, result);
      watch.stop_at(position.line_number + 1);
      return result;
    }
    ++position.line_number;
    const CardKind* kind = find_card_kind(card_kinds, line);
    // The common line first: a card of plain numbers and nothing else, which has no separators
    // to blank, shows no symbols, and is neither GS nor GE.
    if (kind != nullptr && kind->act_plain != nullptr) {
      const int first_new = context.table.wire_count + 1;
      bool plain_line = false;
      result.refusal =
          dispatch(*kind, line, position, context, card_kinds, settings, plain_line, true);
      if (plain_line) {
        watch.pass(position.line_number);
        if (result.refusal) {
          keep_line();
          return result;
        }
        record_card_line(context.table, first_new, position.line_number);
        continue;
      }
    }
    // A card of plain numbers shows no symbols, which its reading finds out on the way; any other
    // line is looked at, as read.
    if (has_separators(line, settings)) {
      watch.look_at(line, position.line_number);
      keep_line();
      blank_separators(position.card_line, settings);
    }
    if (has_card_name(line, "GS") || has_card_name(line, "GE")) {
      watch.look_at(line, position.line_number);
      keep_line();
      ended_at_card = true;
      break;
    }
    kind = find_card_kind(card_kinds, line);
    if (kind == nullptr) {
      watch.look_at(line, position.line_number);
      if (notes != nullptr) note_unknown_card(*notes, line, position.line_number);
      continue;
    }
    const int first_new = context.table.wire_count + 1;
    bool plain_line = false;
    result.refusal = dispatch(*kind, line, position, context, card_kinds, settings, plain_line);
    if (plain_line) {
      watch.pass(position.line_number);
    } else {
      watch.look_at(line, position.line_number);
    }
    if (result.refusal) {
      keep_line();
      return result;
    }
    record_card_line(context.table, first_new, position.line_number);
  }
  // The last line read ends the structure; an at_end that finds the end leaves its view whole.
  keep_line();

  int gs_line = 0;  // while the notes look at the cards after the GS card that ended the geometry
  if (notes != nullptr && ended_at_card) {
    if (has_card_name(position.card_line, "GS")) {
      note_gs_card(*notes, position.card_line, position.line_number);
      gs_line = position.line_number;
    } else if (has_card_name(position.card_line, "GE")) {
      note_ge_card(*notes, position.card_line);
    }
  }

  // The rest of the structure, from the line that ended the geometry, up to NX or EN.
  while (!has_card_name(position.card_line, "NX") && !has_card_name(position.card_line, "EN") &&
         !file->at_end()) {
    if (!next_line()) return result;
    watch.look_at(position.card_line, position.line_number);
    if (gs_line != 0) note_line_after_gs(*notes, position, card_kinds, settings, gs_line);
    if (notes != nullptr) note_program_card(*notes, position.card_line);
    scan_control_line(position.card_line, position.line_number, settings, result.control_cards);
  }
  result.ended_at_nx = has_card_name(position.card_line, "NX");
  result.end_of_deck = file->at_end() || has_card_name(position.card_line, "EN");
  // The reading has looked at every line of the file.
  if (watch.wants(position.line_number + 1) && file->at_end()) watch.complete = true;
  return result;
}

bool read_deck_line(DeckPosition& position, StructureResult& result) {
  if (read_line(position)) return true;
  tell_read_stop(position, result);
  return false;
}

bool rewind_deck(DeckPosition& position) {
  if (position.file == nullptr || !position.file->rewind()) return false;
  position.line_number = 0;
  position.card_line.clear();
  position.nec2_rest.clear();
  position.has_nec2_rest = false;
  position.symbols.clear();
  return true;
}

}  // namespace deck
