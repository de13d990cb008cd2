// Models of the MININEC-based modeller whose `.maa` files form the largest public library of
// amateur antenna models, turned into NEC-2 decks: the name line and the frequency, the wires
// (with their taper sets and automatic segmentation), the sources, the loads and the ground, in
// both layouts in use (a plain count line before the wire rows, or the `*** Wires ***` header
// with its count). A model is understood whole or refused with its line and the reason: a model
// shown with parts missing would be worse than none.
//
// The deck written: CM lines with the model's name and origin, CE, a GW card per wire (its tag the
// wire's number, its segments equal), GE, GN, FR, an EX card per source, an LD card per load, EN.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace deck {

// Whether the file is a model: its name ends in .maa (any case), or its first lines have the
// model's layout (a name, a line "*", a frequency, then the wires' header or their count).
bool is_maa_model(std::string_view file_name, std::string_view first_bytes);

struct MaaDeck {
  std::string text;  // the NEC-2 deck, one card a line, each ended by LF
  // For each line of the deck (from 1, index 0 unused), the model's line it came from (0: none).
  std::vector<int> model_lines;
  std::string name;  // the name line, in UTF-8 (taken as Windows-1251 when it is not UTF-8)
};

struct MaaRefusal {
  int line = 0;  // of the model, from 1; 0 when the file as a whole is at fault
  std::string message;
};

// The model as a NEC-2 deck, or why it cannot be read. `file_name` is named in the deck's CM
// lines.
std::variant<MaaDeck, MaaRefusal> convert_maa(std::string_view bytes, std::string_view file_name);

// The name line as UTF-8: kept when it is valid UTF-8, else read as Windows-1251 (the code page
// of the Russian models).
std::string name_as_utf8(std::string_view bytes);

}  // namespace deck
