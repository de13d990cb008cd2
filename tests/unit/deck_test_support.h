// Helpers for the deck tests: decks written to temporary files, and a reader over an open deck
// with its own wire table, read one structure at a time as the structure cycle does.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "console/text_file.h"
#include "deck/card_table.h"
#include "deck/deck_reader.h"
#include "geometry/build_context.h"
#include "geometry/nec2_structure.h"
#include "geometry/wire_table.h"

namespace deck_test {

inline std::string data_path(const std::string& name) {
  return std::string(NECVIEW_TEST_DATA) + "/" + name;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A field right-aligned in its columns, as a fixed card holds it.
inline std::string right(const std::string& text, std::size_t width) {
  return blanks(width - text.size()) + text;
}

inline std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// A deck written byte for byte to a file of its own, removed again at the end of the test.
class TempDeck {
 public:
  // In a folder made for it alone, never a name of the temporary folder itself.
  explicit TempDeck(std::string_view text) {
    std::string folder = (std::filesystem::temp_directory_path() /
                          ("deck_test_" + std::to_string(::getpid()) + ".XXXXXX"))
                             .string();
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot make " + folder);
    folder_ = folder;
    path_ = folder_ + "/deck.nec";
    std::ofstream out(path_, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ~TempDeck() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TempDeck(const TempDeck&) = delete;
  TempDeck& operator=(const TempDeck&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// A card line through the normaliser of its row of the program's card table, its field texts
// written out as its fixed card.
inline geometry::Refused normalise(std::string_view card_line, std::string& fixed_card,
                                   deck::WideFields wide_fields = deck::WideFields::kStop) {
  const deck::CardKind* kind = deck::find_card_kind(deck::card_table(), card_line);
  if (kind == nullptr) throw std::invalid_argument("no card kind for " + std::string(card_line));
  deck::FieldTexts texts;
  if (auto refused = kind->take_texts(card_line, texts, wide_fields)) return refused;
  kind->write_fixed_card(texts, fixed_card);
  return std::nullopt;
}

// The message of a refusal; empty when nothing was refused.
inline std::string message_of(const geometry::Refused& refused) {
  return refused ? refused->message : std::string();
}

// What stopped a reading, for the message of a failed assertion.
inline std::string stop_message(const deck::StructureResult& result) {
  if (result.refusal) return result.refusal->message;
  if (result.failure) return result.failure->operation + ": " + result.failure->reason;
  return {};
}

// One open deck and the program-wide values the reader works on.
struct Reader {
  explicit Reader(const std::string& path) {
    opened = file.open(path);
    position.file = &file;
  }

  // One structure, as the structure cycle reads it: an empty table first, and the
  // next-structure flag set once a structure has ended at NX.
  deck::StructureResult read() {
    table.wire_count = 0;
    geometry::BuildContext context{table, next_structure_flag, &nec2};
    deck::StructureResult result = deck::read_structure(position, context, settings);
    if (!result.stopped() && position.card_line.rfind("NX", 0) == 0) next_structure_flag = true;
    return result;
  }

  const geometry::Wire& wire(int index) const {
    return table.wires[static_cast<std::size_t>(index)];
  }

  console::TextFile file;
  deck::DeckPosition position;
  deck::ReadSettings settings;
  geometry::WireTable table;
  geometry::Nec2Structure nec2;  // read as NEC-2 engines read the deck
  bool next_structure_flag = false;
  bool opened = false;
};

}  // namespace deck_test
