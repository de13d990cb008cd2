#include "deck/nec2_reader.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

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

std::string_view name_of(std::string_view card) { return card.substr(0, 2); }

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
      text = position.card_line;
    }
    const auto keep_rest = [&position](std::string rest) {
      position.nec2_rest = std::move(rest);
      position.has_nec2_rest = true;
    };
    const std::size_t cr = text.find('\r');
    std::string line = text.substr(0, cr);
    if (cr != std::string::npos) keep_rest(text.substr(cr + 1));
    if (line.empty() || line[0] == ' ' || line[0] == '#') continue;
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
              geometry::Nec2Structure& structure)
      : position_(position), context_(context), structure_(structure) {}

  StructureResult read() {
    structure_.clear();
    if (!next() || !read_comments() || !read_geometry() || !read_program_cards()) {
      return std::move(result_);
    }
    geometry::fill_wire_table(structure_, context_.table, context_.extent_fixed);
    // Each wire carries the line of the card that made it (a copy that of the card copying it).
    for (std::size_t i = 0; i < wire_lines_.size(); ++i) context_.table.lines[i + 1] = wire_lines_[i];
    return std::move(result_);
  }

 private:
  // The next card; false at the end of the deck (which then ends the structure) or on a failure.
  bool next() {
    if (next_card(position_, result_)) return true;
    if (!stopped()) result_.end_of_deck = true;
    return false;
  }

  // A line that could not be read: the reading ends with its refusal or failure as it is.
  bool stopped() const { return result_.failure.has_value() || result_.refusal.has_value(); }

  bool refuse(int line, std::string_view card, std::string message) {
    result_.refusal = geometry::Refusal{geometry::RefusalKind::kRefused, std::string(card), line,
                                        std::move(message)};
    return false;
  }
  bool refuse_card(std::string message) {
    return refuse(position_.line_number, name_of(position_.card_line), std::move(message));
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

  bool read_fields(std::span<std::int32_t> integers, std::span<double> reals) {
    std::string error;
    if (fieldtext::read_free_fields(position_.card_line, integers, reals, error)) return true;
    return refuse_card(std::move(error));
  }

  bool read_card_fields(geometry::Nec2Card& card) {
    std::array<std::int32_t, 2> integers{};
    if (!read_fields(integers, card.f)) return false;
    card.i1 = integers[0];
    card.i2 = integers[1];
    return true;
  }

  // CM cards up to CE, when the deck starts with either; the first geometry card read.
  bool read_comments() {
    const auto name = [this] { return name_of(position_.card_line); };
    if (name() != "CM" && name() != "CE") return true;
    while (name() == "CM") {
      if (!next()) return false;
    }
    if (name() != "CE") {
      return refuse_card("the comment cards CM end with a CE card, not with " +
                         std::string(name()));
    }
    return next() || refuse_at_end("the deck ends before its geometry");
  }

  const GeometryKind* geometry_kind() {
    const std::string_view name = name_of(position_.card_line);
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
      result_.geometry_cards.push_back({line, std::string(kind->name), position_.card_line});
      geometry::Nec2Card continuation;
      const bool continued = kind->takes_continuation != nullptr && kind->takes_continuation(card);
      if (continued && !read_continuation(*kind, continuation)) return false;
      if (auto refused = kind->build(card, continued ? &continuation : nullptr, structure_)) {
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
    if (!next()) {
      return refuse_at_end("the deck ends where the " + std::string(kind.name) +
                           " card before needs its " + wanted + " card");
    }
    if (!has_name()) return false;
    if (name_of(position_.card_line) != kind.continuation) {
      return refuse_card("the " + std::string(kind.name) + " card before needs a " + wanted +
                         " card here");
    }
    if (!read_card_fields(continuation)) return false;
    result_.geometry_cards.push_back(
        {position_.line_number, std::string(kind.continuation), position_.card_line});
    return true;
  }

  // Program cards up to NX or EN, or the end of the deck.
  bool read_program_cards() {
    for (;;) {
      if (!next()) return !stopped();
      if (!has_name()) return false;
      const std::string_view name = name_of(position_.card_line);
      bool known = false;
      for (const std::string_view program : kProgramCards) known = known || program == name;
      if (!known) return refuse_card(std::string(name) + " is no program card");
      std::array<std::int32_t, 4> integers{};
      std::array<double, 6> reals{};
      if (!read_fields(integers, reals)) return false;
      if (name == "NX") {
        result_.ended_at_nx = true;
        result_.end_of_deck = at_deck_end(position_);
        return true;
      }
      if (name == "EN") {
        result_.end_of_deck = true;
        return true;
      }
      result_.program_cards.push_back(
          {position_.line_number, std::string(name), position_.card_line});
    }
  }

  DeckPosition& position_;
  geometry::BuildContext& context_;
  geometry::Nec2Structure& structure_;
  StructureResult result_;
  std::vector<int> wire_lines_;  // the card line of each wire of the structure, in its order
};

}  // namespace

StructureResult read_nec2_structure(DeckPosition& position, geometry::BuildContext& context) {
  geometry::Nec2Structure own;
  geometry::Nec2Structure& structure = context.nec2 != nullptr ? *context.nec2 : own;
  return Nec2Reading(position, context, structure).read();
}

}  // namespace deck
