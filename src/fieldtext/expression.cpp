#include "fieldtext/expression.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

#include "fieldtext/number_reading.h"

namespace fieldtext {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

struct Constant {
  std::string_view name;
  double value;
};

// The units a number may carry directly, and the names of the same values.
constexpr std::array<Constant, 9> kUnits{{
    {"MM", 1e-3},
    {"CM", 1e-2},
    {"IN", 0.0254},
    {"FT", 0.3048},
    {"PF", 1e-12},
    {"NF", 1e-9},
    {"UF", 1e-6},
    {"NH", 1e-9},
    {"UH", 1e-6},
}};

std::optional<double> unit_value(std::string_view upper_name) {
  for (const Constant& unit : kUnits) {
    if (unit.name == upper_name) return unit.value;
  }
  return std::nullopt;
}

std::optional<double> constant_value(std::string_view upper_name) {
  if (upper_name == "PI") return std::numbers::pi;
  return unit_value(upper_name);
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

enum class Function {
  kSin,
  kCos,
  kTan,
  kAtn,
  kSqr,
  kLog,
  kLog10,
  kExp,
  kAbs,
  kSgn,
  kInt,
  kFix,
  kMod,
  kMax,
  kMin
};

struct FunctionName {
  std::string_view name;
  Function function;
  int arguments;
};

constexpr std::array<FunctionName, 15> kFunctions{{
    {"SIN", Function::kSin, 1},
    {"COS", Function::kCos, 1},
    {"TAN", Function::kTan, 1},
    {"ATN", Function::kAtn, 1},
    {"SQR", Function::kSqr, 1},
    {"LOG", Function::kLog, 1},
    {"LOG10", Function::kLog10, 1},
    {"EXP", Function::kExp, 1},
    {"ABS", Function::kAbs, 1},
    {"SGN", Function::kSgn, 1},
    {"INT", Function::kInt, 1},
    {"FIX", Function::kFix, 1},
    {"MOD", Function::kMod, 2},
    {"MAX", Function::kMax, 2},
    {"MIN", Function::kMin, 2},
}};

const FunctionName* find_function(std::string_view upper_name) {
  for (const FunctionName& f : kFunctions) {
    if (f.name == upper_name) return &f;
  }
  return nullptr;
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out += '"';
  return out;
}

// A recursive-descent reading of one expression; the first error stops it.
class Parser {
 public:
  Parser(std::string_view text, const Symbols& symbols) : text_(text), symbols_(symbols) {}

  Evaluation run() {
    Evaluation result;
    skip_blanks();
    if (at_ >= text_.size()) return fail_with("the field is empty");
    double value = 0.0;
    if (!sum(value)) return fail_result();
    skip_blanks();
    if (at_ < text_.size()) {
      if (text_[at_] == ')') return fail_with("unbalanced parenthesis at " + quoted(rest()));
      return fail_with("unexpected " + quoted(text_.substr(at_, 1)) + " at " + quoted(rest()));
    }
    result.ok = true;
    result.value = value;
    return result;
  }

 private:
  std::string_view rest() const { return text_.substr(at_); }

  void skip_blanks() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  }

  bool peek(char c) {
    skip_blanks();
    return at_ < text_.size() && text_[at_] == c;
  }

  bool fail(std::string reason) {
    if (error_.empty()) error_ = std::move(reason);
    return false;
  }

  Evaluation fail_with(std::string reason) {
    fail(std::move(reason));
    return fail_result();
  }

  Evaluation fail_result() const {
    Evaluation result;
    result.error = error_;
    return result;
  }

  bool finite(double value, bool& ok) {
    ok = std::isfinite(value) || fail("the value is beyond the range of a double");
    return ok;
  }

  bool sum(double& value) {
    if (!product(value)) return false;
    for (;;) {
      skip_blanks();
      if (at_ >= text_.size() || (text_[at_] != '+' && text_[at_] != '-')) return true;
      const char op = text_[at_++];
      double right = 0.0;
      if (!product(right)) return false;
      value = op == '+' ? value + right : value - right;
      bool ok = true;
      if (!finite(value, ok)) return false;
    }
  }

  bool product(double& value) {
    if (!unary(value)) return false;
    for (;;) {
      skip_blanks();
      if (at_ >= text_.size() || (text_[at_] != '*' && text_[at_] != '/')) return true;
      const char op = text_[at_++];
      double right = 0.0;
      if (!unary(right)) return false;
      if (op == '/' && right == 0.0) return fail("division by zero");
      value = op == '*' ? value * right : value / right;
      bool ok = true;
      if (!finite(value, ok)) return false;
    }
  }

  // A sign binds less tightly than ^: -2^2 is -(2^2).
  bool unary(double& value) {
    skip_blanks();
    if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) {
      const bool negative = text_[at_++] == '-';
      if (!unary(value)) return false;
      if (negative) value = -value;
      return true;
    }
    return power(value);
  }

  // Right-associative: 2^3^2 is 2^9; the exponent may carry a sign: 2^-3.
  bool power(double& value) {
    if (!primary(value)) return false;
    if (!peek('^')) return true;
    ++at_;
    double exponent = 0.0;
    if (!unary(exponent)) return false;
    if (value == 0.0 && exponent < 0.0) return fail("division by zero");
    const double result = std::pow(value, exponent);
    if (std::isnan(result)) {
      return fail("a negative number to a fractional power: " + double_text(value) +
                  " to the power " + double_text(exponent));
    }
    value = result;
    bool ok = true;
    return finite(value, ok);
  }

  bool primary(double& value) {
    skip_blanks();
    if (at_ >= text_.size()) {
      return fail(text_.empty() ? "the field is empty"
                                : "a number or name is missing at the end of " + quoted(text_));
    }
    const char c = text_[at_];
    if (c == '(') {
      const std::size_t open = at_++;
      if (!sum(value)) return false;
      if (!peek(')')) return fail("unbalanced parenthesis at " + quoted(text_.substr(open)));
      ++at_;
      return true;
    }
    if (is_digit(c) || c == '.') return number(value);
    if (c == '#') return gauge(value);
    if (is_letter(c)) return name(value);
    if (c == ')') return fail("unbalanced parenthesis at " + quoted(rest()));
    if (c == '*' || c == '/' || c == '^') {
      return fail("a number or name is missing before " + quoted(rest()));
    }
    return fail("unexpected " + quoted(text_.substr(at_, 1)) + " at " + quoted(rest()));
  }

  // Digits with a decimal point and an exponent (E or D), as number fields have them, and a unit
  // directly after: 2.5mm, 1e-3, 60.7uH.
  bool number(double& value) {
    const std::size_t start = at_;
    std::size_t i = at_;
    bool digits = false;
    while (i < text_.size() && is_digit(text_[i])) digits = (++i, true);
    if (i < text_.size() && text_[i] == '.') {
      ++i;
      while (i < text_.size() && is_digit(text_[i])) digits = (++i, true);
    }
    if (!digits) return fail("a number or name is missing at " + quoted(text_.substr(start)));
    if (i < text_.size() && (upper(text_[i]) == 'E' || upper(text_[i]) == 'D')) {
      std::size_t e = i + 1;
      if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
      if (e < text_.size() && is_digit(text_[e])) {
        while (e < text_.size() && is_digit(text_[e])) ++e;
        i = e;
      }
    }
    value = read_number(text_.substr(start, i - start));
    at_ = i;
    bool ok = true;
    if (!finite(value, ok)) return false;
    if (at_ < text_.size() && is_letter(text_[at_])) {
      const std::size_t unit_start = at_;
      while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
      const std::string_view unit = text_.substr(unit_start, at_ - unit_start);
      const auto factor = unit_value(upper_text(unit));
      if (!factor) {
        return fail(quoted(unit) + " after " + quoted(text_.substr(start, unit_start - start)) +
                    " is no unit (the units are MM CM IN FT PF NF UF NH UH)");
      }
      value *= *factor;
    }
    return true;
  }

  // #N: the radius of wire gauge N (00 to 0000 the gauges above 0).
  bool gauge(double& value) {
    const std::size_t start = at_++;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
    const std::string_view digits = text_.substr(start + 1, at_ - start - 1);
    int number = 0;
    bool valid = !digits.empty() && digits.size() <= 4;
    if (valid && digits.size() > 1 && digits.find_first_not_of('0') == std::string_view::npos) {
      number = 1 - static_cast<int>(digits.size());
    } else if (valid) {
      for (const char d : digits) number = number * 10 + (d - '0');
    }
    const auto radius = valid ? awg_radius(number) : std::nullopt;
    if (!radius) {
      std::string reason(text_.substr(start, at_ - start));
      return fail(reason.append(" is no wire gauge (#0000 to #40)"));
    }
    value = *radius;
    return true;
  }

  bool name(double& value) {
    const std::size_t start = at_;
    while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
    const std::string_view written = text_.substr(start, at_ - start);
    const std::string key = upper_text(written);
    if (peek('(')) return call(written, key, value);
    if (const auto defined = symbols_.find(key)) {
      value = *defined;
      return true;
    }
    if (const auto constant = constant_value(key)) {
      value = *constant;
      return true;
    }
    if (find_function(key) != nullptr) {
      return fail(key + " is a function and needs its argument in parentheses");
    }
    return fail(std::string(written) + " is not defined");
  }

  bool call(std::string_view written, const std::string& key, double& value) {
    const FunctionName* f = find_function(key);
    if (f == nullptr) return fail(std::string(written) + " is no function");
    const std::size_t open = at_++;
    std::array<double, 2> args{};
    int count = 0;
    for (;;) {
      double arg = 0.0;
      if (!sum(arg)) return false;
      if (count < 2) args[static_cast<std::size_t>(count)] = arg;
      ++count;
      if (peek(',')) {
        ++at_;
        continue;
      }
      if (peek(')')) break;
      if (at_ >= text_.size()) {
        return fail("unbalanced parenthesis at " + quoted(text_.substr(open)));
      }
      return fail("unexpected " + quoted(text_.substr(at_, 1)) + " at " + quoted(rest()));
    }
    ++at_;
    if (count != f->arguments) {
      return fail(key + " takes " + std::to_string(f->arguments) +
                  (f->arguments == 1 ? " argument" : " arguments") + ", not " +
                  std::to_string(count));
    }
    if (!apply(*f, args[0], args[1], value)) return false;
    bool ok = true;
    return finite(value, ok);
  }

  bool apply(const FunctionName& f, double a, double b, double& value) {
    const auto of = [&f](double x) { return std::string(f.name) + " of " + double_text(x); };
    switch (f.function) {
      case Function::kSin:
        value = std::sin(a * kRadiansPerDegree);
        return true;
      case Function::kCos:
        value = std::cos(a * kRadiansPerDegree);
        return true;
      case Function::kTan:
        value = std::tan(a * kRadiansPerDegree);
        return true;
      case Function::kAtn:
        value = std::atan(a) / kRadiansPerDegree;
        return true;
      case Function::kSqr:
        if (a < 0.0) return fail(of(a));
        value = std::sqrt(a);
        return true;
      case Function::kLog:
      case Function::kLog10:
        if (a <= 0.0) return fail(of(a));
        value = f.function == Function::kLog ? std::log(a) : std::log10(a);
        return true;
      case Function::kExp:
        value = std::exp(a);
        return true;
      case Function::kAbs:
        value = std::fabs(a);
        return true;
      case Function::kSgn:
        value = a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : 0.0);
        return true;
      case Function::kInt:
        value = std::floor(a);
        return true;
      case Function::kFix:
        value = std::trunc(a);
        return true;
      case Function::kMod:
        if (b == 0.0) return fail("MOD by zero");
        value = std::fmod(a, b);
        return true;
      case Function::kMax:
        value = std::fmax(a, b);
        return true;
      case Function::kMin:
        value = std::fmin(a, b);
        return true;
    }
    return fail("unknown function");
  }

  std::string_view text_;
  const Symbols& symbols_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

std::optional<double> Symbols::find(std::string_view name) const {
  const auto it = values_.find(upper_text(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Symbols::define(std::string_view name, std::string_view expression, double value) {
  values_[upper_text(name)] = value;
  definitions_.push_back({std::string(name), std::string(expression), value});
}

void Symbols::clear() {
  values_.clear();
  definitions_.clear();
}

Evaluation evaluate(std::string_view expression, const Symbols& symbols) {
  return Parser(expression, symbols).run();
}

bool is_function_name(std::string_view name) { return find_function(upper_text(name)) != nullptr; }

bool is_symbol_name(std::string_view name) {
  if (name.empty() || !is_letter(name[0])) return false;
  for (const char c : name) {
    if (!is_name_char(c)) return false;
  }
  return true;
}

std::optional<double> awg_radius(int gauge) {
  if (gauge < -3 || gauge > 40) return std::nullopt;
  constexpr double kInch = 0.0254;
  const double diameter = 0.005 * kInch * std::pow(92.0, (36.0 - gauge) / 39.0);
  return diameter / 2.0;
}

std::string double_text(double value) {
  if (value == 0.0) return "0";  // -0 too: a field of -0 reads as 0 anyway
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc{}) return "0";
  return std::string(buffer.data(), end);
}

}  // namespace fieldtext
