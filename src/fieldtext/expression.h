// Arithmetic in the fields of symbol decks, the dialect most NEC-2 decks traded today are written
// in: numbers (a unit may follow directly: 2.5mm, 60.7uH, 12in), names defined by SY cards,
// + - * /, ^ for powers (right-associative and binding tighter than a unary minus, so -2^2 is -4
// and 2^-3 is 0.125), parentheses, and the functions SIN COS TAN (of degrees), ATN (in degrees),
// SQR, LOG (natural), LOG10, EXP, ABS, SGN, INT (the whole number at or below), FIX (the whole
// number toward zero), MOD(a,b) (the remainder with the sign of a), MAX(a,b), MIN(a,b). The
// constant PI and the units MM CM IN FT (in metres) and PF NF UF NH UH (in farads and henries)
// are names too; a name defined by the deck hides the constant of that name. Names are letters,
// digits and '_', starting with a letter, in any case. #N is the radius of wire gauge N.
//
// Every value is a finite double: an expression that cannot be evaluated (a name not defined,
// division by zero, SQR of a negative number, an unbalanced parenthesis, ...) gives no value and
// a reason that quotes the offending text, never a 0 in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fieldtext {

// The names a deck has defined, in capitals, with their values.
class Symbols {
 public:
  // A name as the deck writes it, its value and the expression that gave it.
  struct Definition {
    std::string name;
    std::string expression;
    double value = 0.0;
  };

  // The value of the name (any case), if the deck has defined it.
  std::optional<double> find(std::string_view name) const;
  // Defines the name, or gives it its new value from now on.
  void define(std::string_view name, std::string_view expression, double value);
  void clear();
  bool empty() const { return definitions_.empty(); }
  // Every definition in the order the deck made them (a name defined again appears again).
  const std::vector<Definition>& definitions() const { return definitions_; }

 private:
  std::unordered_map<std::string, double> values_;
  std::vector<Definition> definitions_;
};

struct Evaluation {
  bool ok = false;
  double value = 0.0;
  std::string error;  // when not ok: the reason, e.g. `h2 is not defined`
};

// The value of the expression (blanks between its parts are allowed).
Evaluation evaluate(std::string_view expression, const Symbols& symbols);

// Whether the name is one of the dialect's functions (any case).
bool is_function_name(std::string_view name);

// A name as SY defines it: a letter, then letters, digits and '_'.
bool is_symbol_name(std::string_view name);

// The radius in metres of American wire gauge `gauge` (0 to 40; -1, -2, -3 for 00, 000 and
// 0000): half of 0.005 inch times 92 to the power (36 - gauge) / 39.
std::optional<double> awg_radius(int gauge);

// The shortest text that reads back to the same double ("0.001", "1e-05", "-2.5", "12").
std::string double_text(double value);

}  // namespace fieldtext
