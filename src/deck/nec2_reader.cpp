#include "deck/nec2_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "deck/card_name.h"
#include "deck/card_notes.h"
#include "deck/nec2_fields.h"
#include "fieldtext/dialect_fields.h"
#include "fieldtext/free_fields.h"
#include "geometry/nec2_builders.h"
#include "geometry/nec2_structure.h"

namespace deck {

namespace {

constexpr std::size_t kCardLength = 132;

using Builder = geometry::Refused (*)(const geometry::Nec2Card&, const geometry::Nec2Card*,
                                      geometry::Nec2Structure&);

// A geometry card: its builder and, for a card that takes one, the name of its continuation card
// and when it takes it.
struct GeometryKind {
  std::string_view name;
  Builder build;
  std::string_view continuation = {};
  bool (*takes_continuation)(const geometry::Nec2Card&) = nullptr;
};

template <geometry::Refused (*Build)(const geometry::Nec2Card&, geometry::Nec2Structure&)>
geometry::Refused without_continuation(const geometry::Nec2Card& card, const geometry::Nec2Card*,
                                       geometry::Nec2Structure& structure) {
  return Build(card, structure);
}

template <const char* Reason>
geometry::Refused refused(const geometry::Nec2Card&, const geometry::Nec2Card*,
                          geometry::Nec2Structure&) {
  return geometry::refusal(Reason);
}

constexpr char kGcAlone[] = "GC continues a GW card of radius 0 and stands nowhere else";
constexpr char kScAlone[] = "SC continues the SP or SM card before it and stands nowhere else";
constexpr char kGfReason[] =
    "GF takes the structure from a numerical Green's function file, which cannot be shown";

// The geometry cards NEC-2 engines read.
constexpr std::array<GeometryKind, 13> kGeometryCards{{
    {"GW", geometry::build_nec2_gw, "GC", geometry::nec2_gw_takes_gc},
    {"GA", without_continuation<geometry::build_nec2_ga>},
    {"GH", without_continuation<geometry::build_nec2_gh>},
    {"GM", without_continuation<geometry::build_nec2_gm>},
    {"GR", without_continuation<geometry::build_nec2_gr>},
    {"GX", without_continuation<geometry::build_nec2_gx>},
    {"GS", without_continuation<geometry::build_nec2_gs>},
    {"SP", geometry::build_nec2_sp, "SC", geometry::nec2_sp_takes_sc},
    {"SM", geometry::build_nec2_sm, "SC", geometry::nec2_sm_takes_sc},
    {"GE", without_continuation<geometry::build_nec2_ge>},
    {"GC", refused<kGcAlone>},
    {"SC", refused<kScAlone>},
    {"GF", refused<kGfReason>},
}};

// The program-control cards NEC-2 engines read after GE (PL being nec2c's plot card).
constexpr std::array<std::string_view, 20> kProgramCards{"CP", "EK", "EN", "EX", "FR", "GD", "GN",
                                                         "KH", "LD", "NE", "NH", "NT", "NX", "PQ",
                                                         "PT", "RP", "TL", "WG", "XQ", "PL"};

// Takes the next card of the deck into card_line: from what is left of the last line, else from
// the next line. False at the end of the deck, and when a line cannot be read, with the refusal
// or the failure set in `result`.
bool next_card(DeckPosition& position, StructureResult& result) {
  for (;;) {
    std::string text;
    if (position.has_nec2_rest) {
      text = std::move(position.nec2_rest);
      position.has_nec2_rest = false;
    } else {
      if (position.file->at_end() || !read_deck_line(position, result)) return false;
      text = std::move(position.card_line);  // given back below as the card
    }
    const auto keep_rest = [&position](std::string rest) {
      position.nec2_rest = std::move(rest);
      position.has_nec2_rest = true;
    };
    const std::size_t cr = text.find('\r');
    if (cr != std::string::npos) {
      keep_rest(text.substr(cr + 1));
      text.resize(cr);
    }
    std::string& line = text;
    if (line.empty() || line[0] == ' ' || line[0] == '#' || line[0] == '\'' || line[0] == '!') {
      continue;  // no card, or a comment line of the symbol-deck dialect
    }
    if (line.size() > kCardLength) {
      // The character after the card is lost; what follows it is read as a line of its own.
      std::string rest = line.size() > kCardLength + 1 ? line.substr(kCardLength + 1) : "";
      if (position.has_nec2_rest) rest += '\r' + position.nec2_rest;
      if (!rest.empty()) keep_rest(std::move(rest));
      line.resize(kCardLength);
    }
    // A card ends at a zero byte, as a C string does.
    if (const auto zero = line.find('\0'); zero != std::string::npos) line.resize(zero);
    for (std::size_t k = 0; k < 2 && k < line.size(); ++k) {
      if (line[k] >= 'a' && line[k] <= 'z') line[k] = static_cast<char>(line[k] - 'a' + 'A');
    }
    position.card_line = std::move(line);
    return true;
  }
}

bool at_deck_end(DeckPosition& position) {
  return !position.has_nec2_rest && position.file->at_end();
}

class Nec2Reading {
 public:
  Nec2Reading(DeckPosition& position, geometry::BuildContext& context,
              geometry::Nec2Structure& structure, const ReadSettings& settings)
      : position_(position), context_(context), structure_(structure), settings_(settings) {}

  StructureResult read() {
    structure_.clear();
    // Wanted for its wire table alone, the structure's GW wires may be kept as runs.
    structure_.keep_runs = settings_.wire_table_only;
    first_definition_ = position_.symbols.definitions().size();
    if (!next() || !read_comments() || !read_geometry() || !read_program_cards()) {
      return std::move(result_);
    }
    if (settings_.expand) write_expanded();
    geometry::fill_wire_table(structure_, context_.table, context_.next_structure_flag);
    // Each wire carries the line of the card that made it (a copy that of the card copying it).
    for (std::size_t i = 0; i < wire_lines_.size(); ++i)
      context_.table.lines[i + 1] = wire_lines_[i];
    return std::move(result_);
  }

 private:
  // The next card, past the SY cards, which define their names on the way; false at the end of
  // the deck (which then ends the structure) or on a failure.
  bool next() {
    for (;;) {
      if (!next_card(position_, result_)) {
        if (!stopped()) result_.end_of_deck = true;
        return false;
      }
      if (card_name(position_.card_line) != "SY") return true;
      std::string error;
      if (!fieldtext::define_symbols(position_.card_line, position_.symbols, error)) {
        return refuse_card(std::move(error));
      }
    }
  }

  // A line that could not be read: the reading ends with its refusal or failure as it is.
  bool stopped() const { return result_.failure.has_value() || result_.refusal.has_value(); }

  bool refuse(int line, std::string_view card, std::string message) {
    result_.refusal = geometry::Refusal{geometry::RefusalKind::kRefused, std::string(card), line,
                                        std::move(message)};
    return false;
  }
  bool refuse_card(std::string message) {
    return refuse(position_.line_number, card_name(position_.card_line), std::move(message));
  }
  bool refuse_at_end(std::string message) {
    if (stopped()) return false;  // a line that could not be read, reported as it is
    result_.end_of_deck = false;
    return refuse(position_.line_number, {}, std::move(message));
  }

  bool has_name() {
    if (position_.card_line.size() >= 2) return true;
    return refuse_card("a card needs a name of two characters");
  }

  // The fields of the card, plain or in the symbol-deck dialect; an integer field with a
  // fraction is noted for the check.
  bool read_fields(std::span<std::int32_t> integers, std::span<double> reals) {
    const std::string_view name = card_name(position_.card_line);
    // Most cards hold plain numbers alone, read in one pass.
    if (!read_plain_fields(position_.card_line, integers, reals, reading_) &&
        !fieldtext::read_dialect_fields(position_.card_line, integers, reals, position_.symbols,
                                        field_rules(name), reading_)) {
      refuse_card(std::move(reading_.error));
      if (reading_.error_field != 0) {
        result_.refusal->field = field_label(name, reading_.error_field);
      }
      return false;
    }
    if (settings_.notes != nullptr) {
      for (const int field : reading_.fractions) {
        const auto k = static_cast<std::size_t>(field - 1);
        CardNote note;
        note.kind = CardNoteKind::kFraction;
        note.line = position_.line_number;
        note.card = std::string(name);
        note.field = field_name(name, field);
        note.text = reading_.texts[k];
        note.value = integers[k];
        note.integer = true;
        settings_.notes->notes.push_back(std::move(note));
      }
    }
    return true;
  }

  bool read_card_fields(geometry::Nec2Card& card) {
    std::array<std::int32_t, 2> integers{};
    if (!read_fields(integers, card.f)) return false;
    card.i1 = integers[0];
    card.i2 = integers[1];
    // Only a deck being expanded needs the card written out (the shortest text of each field).
    if (settings_.expand) expand(plain_card(card_name(position_.card_line), integers, card.f));
    // A wire table alone is never given to an engine.
    if (!settings_.wire_table_only) engine_card_ = engine_text(integers, card.f);
    return true;
  }

  // The card as an engine is given it (see StructureResult::geometry_cards): as written, or,
  // where the reading evaluated symbols or passed over a comment, with every field a number.
  std::string engine_text(std::span<const std::int32_t> integers, std::span<const double> reals) {
    const bool as_written =
        !reading_.dialect && fieldtext::without_comment(position_.card_line) == position_.card_line;
    return as_written ? position_.card_line
                      : plain_card(card_name(position_.card_line), integers, reals);
  }

  void expand(std::string card) {
    if (settings_.expand) expanded_cards_.push_back(std::move(card));
  }

  // The segment fields given as P%: the segment at P percent along the tag of the field before,
  // the one that holds that point (the lower one where it falls between two).
  bool resolve_percentages(std::span<std::int32_t> integers) {
    for (std::size_t k = 1; k < integers.size(); ++k) {
      if ((reading_.percent & (std::uint32_t{1} << k)) == 0) continue;
      const std::string_view name = card_name(position_.card_line);
      const double percent = reading_.values[k];
      const std::int32_t tag = integers[k - 1];
      const auto fail = [&](std::string message) {
        refuse_card(std::move(message));
        result_.refusal->field = field_label(name, static_cast<int>(k) + 1);
        return false;
      };
      if (!(percent >= 0.0 && percent <= 100.0)) {
        return fail(fieldtext::double_text(percent) + "% is not from 0% to 100% of the tag");
      }
      std::int64_t count = 0;
      for (const geometry::Nec2Segment& segment : structure_.segments) count += segment.tag == tag;
      for (const geometry::GwRun& run : structure_.runs) count += run.tag == tag ? run.ns : 0;
      if (count == 0) {
        return fail("no segment has the tag " + std::to_string(tag) + " that " +
                    fieldtext::double_text(percent) + "% is taken along");
      }
      const double at = std::ceil(percent / 100.0 * static_cast<double>(count));
      integers[k] = static_cast<std::int32_t>(std::max(1.0, at));
    }
    return true;
  }

  // CM cards up to CE, when the deck starts with either; the first geometry card read.
  bool read_comments() {
    const auto name = [this] { return card_name(position_.card_line); };
    if (name() != "CM" && name() != "CE") return true;
    while (name() == "CM") {
      if (settings_.expand) comments_.push_back(position_.card_line);
      if (!next()) return false;
    }
    if (name() != "CE") {
      return refuse_card("the comment cards CM end with a CE card, not with " +
                         std::string(name()));
    }
    if (settings_.expand) comments_.push_back(position_.card_line);
    return next() || refuse_at_end("the deck ends before its geometry");
  }

  const GeometryKind* geometry_kind() {
    const std::string_view name = card_name(position_.card_line);
    for (const GeometryKind& kind : kGeometryCards) {
      if (kind.name == name) return &kind;
    }
    for (const std::string_view program : kProgramCards) {
      if (program == name) {
        refuse_card(std::string(name) +
                    " is a program card, which comes after the GE card "
                    "that ends the geometry");
        return nullptr;
      }
    }
    refuse_card(std::string(name) + " is no geometry card");
    return nullptr;
  }

  // Geometry cards up to and including GE.
  bool read_geometry() {
    for (;;) {
      geometry::Nec2Card card;
      if (!has_name()) return false;
      const GeometryKind* kind = geometry_kind();
      if (kind == nullptr || !read_card_fields(card)) return false;
      const int line = position_.line_number;
      if (!settings_.wire_table_only) {
        result_.geometry_cards.push_back({line, std::string(kind->name), std::move(engine_card_)});
      }
      geometry::Nec2Card continuation;
      const bool continued = kind->takes_continuation != nullptr && kind->takes_continuation(card);
      if (continued && !read_continuation(*kind, continuation)) return false;
      const bool for_wire_table = settings_.wire_table_only && kind->name == "GE";
      // GW's runs are made into segments before any other card works on the structure.
      if (kind->name != "GW" && !for_wire_table) geometry::make_run_segments(structure_);
      if (auto refused = for_wire_table
                             ? geometry::build_nec2_ge_for_wire_table(card, structure_)
                             : kind->build(card, continued ? &continuation : nullptr, structure_)) {
        // A refusal that names a card puts the fault in the continuation card just read.
        if (!refused->card.empty()) return refuse_card(std::move(refused->message));
        return refuse(line, kind->name, std::move(refused->message));
      }
      if (auto refused = geometry::check_changed_values(structure_)) {
        return refuse(line, kind->name, std::move(refused->message));
      }
      wire_lines_.resize(structure_.wires.size(), line);
      if (kind->name == "GE") {
        result_.ground = card.i1 == 1 || card.i1 == -1;
        return true;
      }
      if (!next()) return refuse_at_end("the deck ends before a GE card ends its geometry");
    }
  }

  bool read_continuation(const GeometryKind& kind, geometry::Nec2Card& continuation) {
    const std::string wanted(kind.continuation);
    // A GW card of radius 0 without its GC card is most often a radius left out: the fault is
    // the GW card's, and told there.
    const int line = position_.line_number;
    const auto refuse_gw = [&] {
      return refuse(line, "GW",
                    "the radius is 0: give a radius, or follow the card with a GC card for a "
                    "tapered wire");
    };
    if (!next()) {
      if (kind.name == "GW" && !stopped()) {
        result_.end_of_deck = false;
        return refuse_gw();
      }
      return refuse_at_end("the deck ends where the " + std::string(kind.name) +
                           " card before needs its " + wanted + " card");
    }
    if (!has_name()) return false;
    if (card_name(position_.card_line) != kind.continuation) {
      if (kind.name == "GW") return refuse_gw();
      return refuse_card("the " + std::string(kind.name) + " card before needs a " + wanted +
                         " card here");
    }
    if (!read_card_fields(continuation)) return false;
    if (!settings_.wire_table_only) {
      result_.geometry_cards.push_back(
          {position_.line_number, std::string(kind.continuation), std::move(engine_card_)});
    }
    return true;
  }

  // Program cards up to NX or EN, or the end of the deck.
  bool read_program_cards() {
    for (;;) {
      if (!next()) return !stopped();
      if (!has_name()) return false;
      const std::string_view name = card_name(position_.card_line);
      bool known = false;
      for (const std::string_view program : kProgramCards) known = known || program == name;
      if (!known) {
        // A card of another program (a modeller's own) or a geometry card after the geometry:
        // the engines stop there, but the geometry is whole and can be shown.
        bool geometry = false;
        for (const GeometryKind& kind : kGeometryCards) geometry = geometry || kind.name == name;
        result_.skipped_cards.push_back(
            {position_.line_number, std::string(name),
             geometry ? "a geometry card after GE" : "not a NEC-2 program card"});
        continue;
      }
      std::array<std::int32_t, 4> integers{};
      std::array<double, 6> reals{};
      if (!read_fields(integers, reals) || !resolve_percentages(integers)) return false;
      if (name == "NX") {
        result_.ended_at_nx = true;
        result_.end_of_deck = at_deck_end(position_);
        return true;
      }
      if (name == "EN") {
        result_.end_of_deck = true;
        return true;
      }
      std::string plain = plain_card(name, integers, reals);
      expand(plain);
      // What looks at the program cards later reads their numbers, not their expressions.
      const bool as_written = !reading_.dialect && fieldtext::without_comment(
                                                       position_.card_line) == position_.card_line;
      result_.program_cards.push_back({position_.line_number, std::string(name),
                                       as_written ? position_.card_line : std::move(plain)});
    }
  }

  // The structure as a plain deck: its comment cards, with the definitions made since the last
  // structure listed on CM cards, then its cards, then the card that ended it.
  void write_expanded() {
    std::vector<std::string>& lines = result_.expanded;
    const auto& definitions = position_.symbols.definitions();
    const bool has_ce = !comments_.empty() && card_name(comments_.back()) == "CE";
    for (std::size_t k = 0; k + (has_ce ? 1 : 0) < comments_.size(); ++k) {
      lines.push_back(comments_[k]);
    }
    for (std::size_t k = first_definition_; k < definitions.size(); ++k) {
      const fieldtext::Symbols::Definition& d = definitions[k];
      lines.push_back("CM SY " + d.name + "=" + d.expression + " (" +
                      fieldtext::double_text(d.value) + ")");
    }
    if (has_ce) {
      lines.push_back(comments_.back());
    } else if (!lines.empty()) {
      lines.emplace_back("CE");
    }
    for (std::string& card : expanded_cards_) lines.push_back(std::move(card));
    lines.emplace_back(result_.ended_at_nx ? "NX" : "EN");
  }

  DeckPosition& position_;
  geometry::BuildContext& context_;
  geometry::Nec2Structure& structure_;
  const ReadSettings& settings_;
  StructureResult result_;
  fieldtext::DialectReading reading_;  // of the card last read
  std::size_t first_definition_ = 0;   // the first of the deck's definitions made in the structure
  std::vector<std::string> comments_;  // the structure's CM cards and its CE, to expand
  std::vector<std::string> expanded_cards_;  // its other cards, every field a number
  std::string engine_card_;                  // of the card last read, for the engine's deck
  std::vector<int> wire_lines_;  // the card line of each wire of the structure, in its order
};

}  // namespace

StructureResult read_nec2_structure(DeckPosition& position, geometry::BuildContext& context,
                                    const ReadSettings& settings) {
  geometry::Nec2Structure own;
  geometry::Nec2Structure& structure = context.nec2 != nullptr ? *context.nec2 : own;
  return Nec2Reading(position, context, structure, settings).read();
}

}  // namespace deck
