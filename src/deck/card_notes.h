// What the deck reader passes over, or reads only in part, noted for the deck check when it asks
// for it (ReadSettings::notes): text in a field that the number reading stops before, integer
// fields with a fraction, cards it does not know, geometry cards after GS, the scale of GS, and
// whether the GE card asks for a ground. Noting changes nothing of what is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deck/card_layouts.h"
#include "deck/field_texts.h"

namespace deck {

enum class CardNoteKind {
  kFieldText,    // text after the number, or no number at all: `field`, `text`, `value`
  kFraction,     // an integer field with a fraction, rounded: `field`, `text`, `value`
  kUnknownCard,  // a card in the geometry that the reader skips: `text` is its name
  kAfterGs,      // a geometry card after GS, not read: `text` is its name, `gs_line` GS's line
  kGsScale,      // a GS card whose scale is not 1: `text` the scale field, `value` the scale
  kMarker,       // an EX, LD or TL card naming a segment the structure lacks: `text` why
  kSymbols,      // a deck that defines or uses symbols, read as plain numbers: `text` the message
};

struct CardNote {
  CardNoteKind kind = CardNoteKind::kFieldText;
  int line = 0;          // of the card, from 1
  std::string card;      // the card's name as the deck writes it
  std::string field;     // the field's name (ITG, NS, RAD, ...)
  std::string text;      // the field's text as the card holds it, without blanks around it
  double value = 0.0;    // the value the reading takes
  bool integer = false;  // `value` is that of an integer field
  int gs_line = 0;
};

// The notes of one structure, in deck-line order.
struct CardNotes {
  std::vector<CardNote> notes;
  // The structure's GE card has a first field of 1 or -1: a ground is there.
  bool ground = false;
  // The scale of the GS card that ended the geometry, where the reading leaves it unapplied.
  double scale = 1.0;
  // An EK card (first field 0 or blank) asks for the extended thin-wire kernel; EK -1 ends it.
  bool extended_kernel = false;
  // The frequency of the structure's first FR card, in MHz.
  std::optional<double> frequency_mhz;

  void clear() {
    notes.clear();
    ground = false;
    scale = 1.0;
    extended_kernel = false;
    frequency_mhz.reset();
  }
};

namespace notes_detail {

// One field's text, as the normaliser took it: text after its number, or the fraction of an
// integer field. Fields read as texts are not looked at.
void note_field(CardNotes& notes, std::string_view card_name, int line, std::string_view field_name,
                FieldKind kind, std::string_view text);

}  // namespace notes_detail

// The fields of a card as its normaliser took them: text after a number or no number at all, and
// the fraction of an integer field. The text fields (GX's mirror digits, GR's tag increment) are
// read as texts and not looked at.
template <typename Card>
void note_fields(CardNotes& notes, const CardLayout<Card>& layout, const FieldTexts& texts,
                 std::string_view card_name, int line) {
  for (std::size_t k = 0; k < texts.count; ++k) {
    const Field<Card>& field = field_at(layout, k);
    notes_detail::note_field(notes, card_name, line, field.name, field.kind, texts.texts[k]);
  }
}

// A line between CE and the end of the geometry that no card of the table reads. Blank lines
// are no cards and get no note.
void note_unknown_card(CardNotes& notes, std::string_view card_line, int line);

// A card of the card table met after GS on line `gs_line`.
void note_after_gs(CardNotes& notes, std::string_view card_line, int line, int gs_line);

// The GS card that ended the geometry (its fields separated by blanks): a note when its scale,
// the third field, is not 1.
void note_gs_card(CardNotes& notes, std::string_view card_line, int line);

// The structure's GE card (its fields separated by blanks): whether its first field is 1 or -1.
void note_ge_card(CardNotes& notes, std::string_view card_line);

// A program card after the geometry (the card as the deck holds it): the first FR card's
// frequency, and whether an EK card asks for the extended kernel.
void note_program_card(CardNotes& notes, std::string_view card_line);

// A control card that places no marker, for the reason given: one note in deck-line order.
void note_skipped_marker(CardNotes& notes, std::string_view card, int line, std::string reason);

}  // namespace deck
