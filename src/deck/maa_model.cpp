#include "deck/maa_model.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "fieldtext/expression.h"
#include "fieldtext/number_reading.h"

namespace deck {

namespace {

constexpr double kLightSpeedMegametresPerSecond = 299.792458;  // c in m times MHz
constexpr int kMostWires = 12000;
constexpr int kMostSegmentsPerWire = 32767;

std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

std::string number_text(double value) { return fieldtext::double_text(value); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string rows(int count) { return std::to_string(count) + (count == 1 ? " row" : " rows"); }

std::string_view trim(std::string_view text) {
  while (!text.empty() && (is_blank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> split_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Values separated by commas, blanks or tabs.
std::vector<std::string_view> split_values(std::string_view line) {
  std::vector<std::string_view> values;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (is_blank(line[i]) || line[i] == ',')) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i]) && line[i] != ',') ++i;
    values.push_back(line.substr(start, i - start));
  }
  return values;
}

std::optional<double> number_of(std::string_view text) {
  if (text.empty() || fieldtext::number_length(text) != text.size()) return std::nullopt;
  const double value = fieldtext::read_number(text);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// "*** Wires ***", "***Wires***": a section header; its words in capitals without blanks.
std::optional<std::string> header_of(std::string_view line) {
  line = trim(line);
  if (line.size() < 6 || line.substr(0, 3) != "***") return std::nullopt;
  std::string name;
  for (const char c : line) {
    if (c == '*' || is_blank(c)) continue;
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

bool is_taper_header(std::string_view line) {
  line = trim(line);
  return line.size() >= 6 && line.substr(0, 3) == "$$$";
}

std::string shown(std::string_view text) {
  std::string out;
  for (const char c : trim(text).substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte >= 0x20 && byte < 0x7f ? c : '?';
  }
  return "\"" + out + "\"";
}

struct Wire {
  int line = 0;
  std::array<double, 6> ends{};
  double radius = 0.0;
  int segments_code = 0;  // as the file gives it: above 0 a count, else automatic
  int segments = 0;       // the count the deck takes
};

struct Source {
  int line = 0;
  int tag = 0;
  int segment = 0;
  double phase = 0.0;  // degrees
  double volts = 1.0;
};

struct Load {
  int line = 0;
  int tag = 0;
  int segment = 0;
  int form = 0;  // 0 L-C-Q, 1 R+jX
  std::array<double, 3> values{};
};

struct Segmentation {
  double dm1 = 400.0;
  double dm2 = 40.0;
  double sc = 2.0;
  double ec = 1.0;
  int line = 0;
};

struct Ground {
  int type = 0;  // 0 free space, 1 perfect, 2 real
  double height = 0.0;
  int line = 0;
};

// The counts of a tapered end: segments from wavelength / DM1, each SC times the one before,
// up to wavelength / DM2.
int tapered_count(double length, double wavelength, const Segmentation& s, int tapered_ends) {
  const double longest = wavelength / s.dm2;
  if (tapered_ends == 0 || s.dm1 <= s.dm2 || s.sc <= 1.0) {
    return static_cast<int>(std::ceil(length / longest - 1e-9));
  }
  std::vector<double> taper;
  for (double piece = wavelength / s.dm1; piece < longest && taper.size() < 64; piece *= s.sc) {
    taper.push_back(piece);
  }
  // From the tapered ends inward, one piece of each end in turn, until the wire is used up or
  // the pieces reach the longest; the middle in pieces of the longest.
  double used = 0.0;
  int count = 0;
  for (const double piece : taper) {
    for (int end = 0; end < tapered_ends; ++end) {
      if (used >= length - 1e-12) return std::max(count, 1);
      used += piece;
      ++count;
    }
  }
  const double rest = length - used;
  if (rest > 1e-12) count += static_cast<int>(std::ceil(rest / longest - 1e-9));
  return std::max(count, 1);
}

// The cosine and sine of a phase in degrees, exact at the quarter turns (a source at 90 degrees
// has no real part).
std::pair<double, double> unit_phasor(double degrees) {
  const double turns = degrees / 90.0;
  if (turns == std::floor(turns) && std::fabs(turns) < 1e9) {
    switch (static_cast<long long>(std::fmod(turns, 4.0) + 4.0) % 4) {
      case 0:
        return {1.0, 0.0};
      case 1:
        return {0.0, 1.0};
      case 2:
        return {-1.0, 0.0};
      default:
        return {0.0, -1.0};
    }
  }
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  return {std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree)};
}

class Reader {
 public:
  Reader(std::string_view bytes, std::string_view file_name)
      : lines_(split_lines(bytes)), file_name_(file_name) {}

  std::variant<MaaDeck, MaaRefusal> run() {
    if (!read_taper_sets() || !read_head() || !read_wires() || !read_sources() || !read_loads() ||
        !read_segmentation() || !read_ground() || !segment_wires() || !place()) {
      return refusal_;
    }
    return write();
  }

 private:
  bool fail(int line, std::string message) {
    refusal_ = MaaRefusal{line, std::move(message)};
    return false;
  }

  // The next line that is not empty, skipping the taper block; false at the end of the file.
  bool next(std::string_view& line) {
    while (at_ < lines_.size()) {
      const std::size_t k = at_++;
      if (taper_lines_.size() > k && taper_lines_[k]) continue;
      line = trim(lines_[k]);
      if (!line.empty()) {
        line_ = static_cast<int>(k) + 1;
        return true;
      }
    }
    line_ = static_cast<int>(lines_.size());
    return false;
  }

  bool truncated(std::string_view wanted) {
    return fail(static_cast<int>(std::max<std::size_t>(lines_.size(), 1)),
                join({"the file ends where ", wanted, " should follow: the model is cut short"}));
  }

  // The values of a line of numbers, at least `least` of them.
  bool numbers(std::string_view line, std::size_t least, std::string_view what,
               std::vector<double>& values) {
    values.clear();
    const auto parts = split_values(line);
    if (parts.size() < least) {
      return fail(line_, join({what, " needs ", std::to_string(least), " values, the line has ",
                               std::to_string(parts.size()), ": ", shown(line)}));
    }
    for (const std::string_view part : parts) {
      const auto value = number_of(part);
      if (!value) return fail(line_, join({shown(part), " in ", what, " is not a number"}));
      values.push_back(*value);
    }
    return true;
  }

  bool whole(double value, std::string_view what, int& out) {
    if (value != std::floor(value) || std::fabs(value) > 1e9) {
      return fail(line_, join({what, " ", number_text(value), " is not a whole number"}));
    }
    out = static_cast<int>(value);
    return true;
  }

  // A section's header, where the layout has one; a header of another section is no match.
  void skip_header(std::string_view wanted) {
    const std::size_t saved = at_;
    std::string_view line;
    if (!next(line)) return;
    if (const auto header = header_of(line); header && header->find(wanted) != std::string::npos) {
      return;
    }
    at_ = saved;
  }

  bool at_header() {
    const std::size_t saved = at_;
    std::string_view line;
    const bool header = next(line) && header_of(line).has_value();
    at_ = saved;
    return header;
  }

  // "$$$ Taper wire set $$$", wherever it stands: a count line, then one row per set, its number
  // and either its radius or pairs of length and radius (metres).
  bool read_taper_sets() {
    taper_lines_.assign(lines_.size(), false);
    for (std::size_t k = 0; k < lines_.size(); ++k) {
      if (!is_taper_header(lines_[k])) continue;
      taper_lines_[k] = true;
      std::size_t row = k + 1;
      while (row < lines_.size() && trim(lines_[row]).empty()) ++row;
      int count = -1;
      if (row < lines_.size()) {
        const auto parts = split_values(trim(lines_[row]));
        if (parts.size() == 1) {
          const auto value = number_of(parts[0]);
          if (value && *value >= 0 && *value == std::floor(*value)) {
            count = static_cast<int>(*value);
            taper_lines_[row++] = true;
          }
        }
      }
      for (int n = 0; row < lines_.size() && (count < 0 || n < count); ++row) {
        const std::string_view text = trim(lines_[row]);
        if (text.empty()) continue;
        line_ = static_cast<int>(row) + 1;
        if (header_of(text) || is_taper_header(text)) break;
        std::vector<double> values;
        if (!numbers(text, 2, "a taper set", values)) return false;
        int number = 0;
        if (!whole(values[0], "the taper set's number", number)) return false;
        double radius = 0.0;
        if (values.size() == 2) {
          radius = values[1];
        } else if (values.size() % 2 == 1) {
          double length = 0.0;
          double area = 0.0;
          for (std::size_t v = 1; v + 1 < values.size(); v += 2) {
            length += values[v];
            area += values[v] * values[v + 1];
          }
          if (length <= 0.0) return fail(line_, "the taper set's lengths add up to nothing");
          radius = area / length;
        } else {
          return fail(line_,
                      "a taper set is its number, then its radius or pairs of length "
                      "and radius");
        }
        if (!(radius > 0.0)) return fail(line_, "the taper set's radius is not above 0");
        tapers_.push_back({number, radius});
        taper_lines_[row] = true;
        ++n;
      }
      if (count >= 0 && static_cast<int>(tapers_.size()) < count) {
        return fail(static_cast<int>(k) + 1,
                    "the taper block holds fewer sets than its count, " + std::to_string(count));
      }
    }
    return true;
  }

  bool read_head() {
    std::string_view line;
    if (at_ >= lines_.size()) return fail(1, "the file is empty");
    name_ = name_as_utf8(trim(lines_[at_]));
    ++at_;
    if (!next(line)) return truncated("the frequency");
    if (line == "*" && !next(line)) return truncated("the frequency");
    std::vector<double> values;
    if (!numbers(line, 1, "the frequency (MHz)", values)) return false;
    if (!(values[0] > 0.0))
      return fail(line_, "the frequency " + number_text(values[0]) + " MHz is not above 0");
    frequency_ = values[0];
    frequency_line_ = line_;
    return true;
  }

  bool read_wires() {
    skip_header("WIRE");
    std::string_view line;
    if (!next(line)) return truncated("the wires' count");
    std::vector<double> values;
    if (!numbers(line, 1, "the wires' count", values)) return false;
    int count = 0;
    if (!whole(values[0], "the wires' count", count)) return false;
    if (count < 1 || count > kMostWires) {
      return fail(line_, "the wires' count " + std::to_string(count) + " is not from 1 to " +
                             std::to_string(kMostWires));
    }
    const int count_line = line_;
    for (int k = 0; k < count; ++k) {
      if (!next(line))
        return truncated("wire " + std::to_string(k + 1) + " of " + std::to_string(count));
      if (header_of(line)) {
        return fail(
            line_, "the count " + std::to_string(count) + " on line " + std::to_string(count_line) +
                       " disagrees with the wire rows: " + rows(k) + ", then " + shown(line));
      }
      if (!numbers(line, 8, "a wire row (X1, Y1, Z1, X2, Y2, Z2, R, Segs)", values)) return false;
      Wire wire;
      wire.line = line_;
      for (std::size_t v = 0; v < 6; ++v) wire.ends[v] = values[v];
      wire.radius = values[6];
      if (!whole(values[7], "the segment count", wire.segments_code)) return false;
      wires_.push_back(wire);
    }
    // A row more than the count is a count that disagrees with the rows.
    const std::size_t saved = at_;
    if (next(line) && !header_of(line)) {
      const auto parts = split_values(line);
      if (parts.size() >= 8) {
        return fail(line_, "the count " + std::to_string(count) + " on line " +
                               std::to_string(count_line) +
                               " disagrees with the wire rows: another wire row follows");
      }
    }
    at_ = saved;
    return true;
  }

  // The count line of a section: its first value.
  bool section_count(std::string_view what, int& count) {
    std::string_view line;
    if (!next(line)) return truncated(what);
    std::vector<double> values;
    if (!numbers(line, 1, what, values)) return false;
    if (!whole(values[0], what, count)) return false;
    if (count < 0) return fail(line_, join({what, " is below 0"}));
    return true;
  }

  struct Designator {
    std::string text;
    int line = 0;
  };

  bool read_sources() {
    skip_header("SOURCE");
    int count = 0;
    if (!section_count("the sources' count", count)) return false;
    for (int k = 0; k < count; ++k) {
      std::string_view line;
      if (!next(line)) return truncated("a source row");
      if (header_of(line)) {
        return fail(line_, "the sources' count " + std::to_string(count) +
                               " disagrees with the source rows: " + rows(k) + ", then " +
                               shown(line));
      }
      const auto parts = split_values(line);
      if (parts.empty()) return fail(line_, "a source row needs its designator: " + shown(line));
      const auto after = static_cast<std::size_t>(parts[0].data() - line.data()) + parts[0].size();
      std::vector<double> values;
      if (!numbers(line.substr(after), 0, "a source row", values)) {
        return false;
      }
      Source source;
      source.line = line_;
      if (!values.empty()) source.phase = values[0];
      if (values.size() > 1) source.volts = values[1];
      source_designators_.push_back({std::string(parts[0]), line_});
      sources_.push_back(source);
    }
    return true;
  }

  bool read_loads() {
    skip_header("LOAD");
    int count = 0;
    if (!section_count("the loads' count", count)) return false;
    for (int k = 0; k < count; ++k) {
      std::string_view line;
      if (!next(line)) return truncated("a load row");
      if (header_of(line)) {
        return fail(line_, "the loads' count " + std::to_string(count) +
                               " disagrees with the load rows: " + rows(k) + ", then " +
                               shown(line));
      }
      const auto parts = split_values(line);
      if (parts.empty()) return fail(line_, "a load row needs its designator: " + shown(line));
      const auto after = static_cast<std::size_t>(parts[0].data() - line.data()) + parts[0].size();
      std::vector<double> values;
      if (!numbers(line.substr(after), 1, "a load row", values)) {
        return false;
      }
      Load load;
      load.line = line_;
      if (!whole(values[0], "the load form", load.form)) return false;
      const std::size_t wanted = load.form == 0 ? 3 : 2;
      if (load.form != 0 && load.form != 1) {
        return fail(line_, "load form " + std::to_string(load.form) +
                               " is neither L-C-Q (0) nor R+jX (1), which NEC-2 loads can "
                               "stand for");
      }
      if (values.size() < wanted + 1) {
        return fail(line_, std::string(load.form == 0 ? "an L-C-Q load needs L (uH), C (pF) "
                                                        "and Q"
                                                      : "an R+jX load needs R and X") +
                               ": " + shown(line));
      }
      for (std::size_t v = 0; v < wanted; ++v) load.values[v] = values[v + 1];
      load_designators_.push_back({std::string(parts[0]), line_});
      loads_.push_back(load);
    }
    return true;
  }

  bool read_segmentation() {
    skip_header("SEGMENT");
    std::string_view line;
    if (!next(line)) return truncated("the segmentation (DM1, DM2, SC, EC)");
    std::vector<double> values;
    if (!numbers(line, 4, "the segmentation (DM1, DM2, SC, EC)", values)) return false;
    segmentation_ = Segmentation{values[0], values[1], values[2], values[3], line_};
    if (!(segmentation_.dm2 > 0.0)) return fail(line_, "DM2 of the segmentation is not above 0");
    return true;
  }

  bool read_ground() {
    skip_header("G/H");
    std::string_view line;
    if (!next(line)) return truncated("the ground line (G, H, M, R, Az, El, X)");
    std::vector<double> values;
    if (!numbers(line, 2, "the ground line (G, H, M, R, Az, El, X)", values)) return false;
    ground_.line = line_;
    if (!whole(values[0], "the ground type", ground_.type)) return false;
    if (ground_.type < 0 || ground_.type > 2) {
      return fail(line_, "ground type " + std::to_string(ground_.type) +
                             " is none of free space (0), perfect (1) and real (2)");
    }
    ground_.height = values[1];
    return true;
  }

  // Each wire's count: the file's, or the automatic one from its length in wavelengths (0 even
  // pieces of at most wavelength / DM2; -1 tapered at both ends, -2 at its beginning, -3 at its
  // end, from wavelength / DM1 growing SC times; below -3 as -1); its radius from its taper set.
  bool segment_wires() {
    const double wavelength = kLightSpeedMegametresPerSecond / frequency_;
    for (std::size_t k = 0; k < wires_.size(); ++k) {
      Wire& wire = wires_[k];
      line_ = wire.line;
      if (wire.radius <= 0.0) {
        const int set = wire.radius == 0.0 ? static_cast<int>(k) + 1
                                           : static_cast<int>(std::lround(-wire.radius));
        const Taper* taper = nullptr;
        for (const Taper& t : tapers_) {
          if (t.number == set) taper = &t;
        }
        if (taper == nullptr) {
          return fail(line_, "the radius " + number_text(wire.radius) + " refers to taper set " +
                                 std::to_string(set) + ", which the file does not hold");
        }
        wire.radius = taper->radius;
      }
      if (wire.segments_code > 0) {
        wire.segments = wire.segments_code;
      } else {
        const double dx = wire.ends[3] - wire.ends[0];
        const double dy = wire.ends[4] - wire.ends[1];
        const double dz = wire.ends[5] - wire.ends[2];
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const int tapered = wire.segments_code == 0                                  ? 0
                            : (wire.segments_code == -2 || wire.segments_code == -3) ? 1
                                                                                     : 2;
        wire.segments = tapered_count(length, wavelength, segmentation_, tapered);
      }
      if (wire.segments > kMostSegmentsPerWire) {
        return fail(line_, "wire " + std::to_string(k + 1) + " would have " +
                               std::to_string(wire.segments) + " segments, more than " +
                               std::to_string(kMostSegmentsPerWire));
      }
    }
    return true;
  }

  // w1c (wire 1, centre), w3b (beginning), w2e (end), each with an offset in segments (w1c-1,
  // w2b+2), or a number: the segment of that number counted over all wires in order.
  bool locate(const Designator& d, int& tag, int& segment) {
    line_ = d.line;
    const std::string& t = d.text;
    const auto bad = [&]() {
      return fail(line_, "the designator " + shown(t) +
                             " names no segment (w1c, w3b, w2e, w1c-1, or a segment number)");
    };
    if (!t.empty() && (t[0] == 'w' || t[0] == 'W')) {
      std::size_t i = 1;
      int wire = 0;
      while (i < t.size() && t[i] >= '0' && t[i] <= '9' && wire < 1000000) {
        wire = wire * 10 + (t[i++] - '0');
      }
      if (i == 1 || i >= t.size()) return bad();
      const char where = static_cast<char>(t[i] >= 'A' && t[i] <= 'Z' ? t[i] - 'A' + 'a' : t[i]);
      if (where != 'b' && where != 'c' && where != 'e') return bad();
      int offset = 0;
      if (++i < t.size()) {
        const auto value = number_of(std::string_view(t).substr(i));
        if (!value || (t[i] != '+' && t[i] != '-') || *value != std::floor(*value)) return bad();
        offset = static_cast<int>(*value);
      }
      if (wire < 1 || wire > static_cast<int>(wires_.size())) {
        return fail(line_, "the designator " + shown(t) + " names wire " + std::to_string(wire) +
                               ", and the model has " + std::to_string(wires_.size()));
      }
      const int n = wires_[static_cast<std::size_t>(wire - 1)].segments;
      const int base = where == 'b' ? 1 : where == 'e' ? n : (n + 1) / 2;
      segment = base + offset;
      tag = wire;
      if (segment < 1 || segment > n) {
        return fail(line_, "the designator " + shown(t) + " names segment " +
                               std::to_string(segment) + " of wire " + std::to_string(wire) +
                               ", which has " + std::to_string(n));
      }
      return true;
    }
    const auto value = number_of(t);
    if (!value || *value != std::floor(*value) || *value < 1) return bad();
    auto left = static_cast<long long>(*value);
    for (std::size_t k = 0; k < wires_.size(); ++k) {
      if (left <= wires_[k].segments) {
        tag = static_cast<int>(k) + 1;
        segment = static_cast<int>(left);
        return true;
      }
      left -= wires_[k].segments;
    }
    return fail(line_,
                "the designator " + shown(t) + " names a segment beyond the model's " + "last");
  }

  bool place() {
    for (std::size_t k = 0; k < sources_.size(); ++k) {
      if (!locate(source_designators_[k], sources_[k].tag, sources_[k].segment)) return false;
    }
    for (std::size_t k = 0; k < loads_.size(); ++k) {
      if (!locate(load_designators_[k], loads_[k].tag, loads_[k].segment)) return false;
      const Load& load = loads_[k];
      if (load.form == 0 && load.values[0] == 0.0 && load.values[1] == 0.0) {
        return fail(load.line, "an L-C-Q load of neither L nor C stands for nothing");
      }
    }
    return true;
  }

  void card(const std::string& text, int model_line) {
    deck_.text.append(text).append("\n");
    deck_.model_lines.push_back(model_line);
  }

  std::string values_card(std::string_view name, std::initializer_list<double> ints,
                          std::initializer_list<double> reals) {
    std::string text(name);
    for (const double v : ints) text.append(" ").append(std::to_string(static_cast<long long>(v)));
    for (const double v : reals) text.append(" ").append(number_text(v));
    return text;
  }

  MaaDeck write() {
    deck_.name = name_;
    deck_.model_lines.push_back(0);
    std::string name;
    for (const char c : name_) name += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    if (name.size() > 120) name.resize(120);
    card("CM " + name, 1);
    std::string origin(file_name_);
    for (char& c : origin) c = static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    card("CM converted from the MMANA-GAL model " + origin.substr(0, 80), 0);
    card("CE", 0);
    const double lift = ground_.type != 0 ? ground_.height : 0.0;
    for (std::size_t k = 0; k < wires_.size(); ++k) {
      const Wire& w = wires_[k];
      card(values_card("GW", {static_cast<double>(k + 1), static_cast<double>(w.segments)},
                       {w.ends[0], w.ends[1], w.ends[2] + lift, w.ends[3], w.ends[4],
                        w.ends[5] + lift, w.radius}),
           w.line);
    }
    switch (ground_.type) {
      case 0:
        card("GE 0", ground_.line);
        card("GN -1", ground_.line);
        break;
      case 1:
        card("GE 1", ground_.line);
        card("GN 1", ground_.line);
        break;
      default:
        card("GE 1", ground_.line);
        // The model carries no soil: average ground, permittivity 13, conductivity 5 mS/m.
        card("GN 2 0 0 0 13 0.005", ground_.line);
        break;
    }
    card("FR 0 1 0 0 " + number_text(frequency_) + " 0", frequency_line_);
    for (const Source& s : sources_) {
      const auto [cosine, sine] = unit_phasor(s.phase);
      const double real = s.volts * cosine;
      const double imaginary = s.volts * sine;
      card(values_card("EX", {0, static_cast<double>(s.tag), static_cast<double>(s.segment), 0},
                       {real, imaginary}),
           s.line);
    }
    const double omega = 2.0 * 3.14159265358979323846 * frequency_ * 1e6;
    for (const Load& l : loads_) {
      const double tag = l.tag;
      const double seg = l.segment;
      if (l.form == 1) {
        card(values_card("LD", {4, tag, seg, seg}, {l.values[0], l.values[1]}), l.line);
        continue;
      }
      const double henries = l.values[0] / 1e6;  // from uH
      const double farads = l.values[1] / 1e12;  // from pF
      const double q = l.values[2];
      if (henries > 0.0 && farads > 0.0) {
        // A trap: L and C in parallel, the coil's loss as the parallel resistance Q w L.
        const double r = q > 0.0 ? q * omega * henries : 0.0;
        card(values_card("LD", {1, tag, seg, seg}, {r, henries, farads}), l.line);
      } else if (henries > 0.0) {
        const double r = q > 0.0 ? omega * henries / q : 0.0;
        card(values_card("LD", {0, tag, seg, seg}, {r, henries, 0.0}), l.line);
      } else {
        const double r = q > 0.0 ? 1.0 / (omega * farads * q) : 0.0;
        card(values_card("LD", {0, tag, seg, seg}, {r, 0.0, farads}), l.line);
      }
    }
    card("EN", 0);
    return std::move(deck_);
  }

  struct Taper {
    int number = 0;
    double radius = 0.0;
  };

  std::vector<std::string_view> lines_;
  std::string_view file_name_;
  std::vector<bool> taper_lines_;  // the lines of the taper block, which the sections skip
  std::size_t at_ = 0;
  int line_ = 0;
  MaaRefusal refusal_;
  std::string name_;
  double frequency_ = 0.0;
  int frequency_line_ = 0;
  std::vector<Taper> tapers_;
  std::vector<Wire> wires_;
  std::vector<Source> sources_;
  std::vector<Designator> source_designators_;
  std::vector<Load> loads_;
  std::vector<Designator> load_designators_;
  Segmentation segmentation_;
  Ground ground_;
  MaaDeck deck_;
};

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<std::uint16_t, 64> kCp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Well-formed UTF-8 (a Windows-1251 name is almost never one).
bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t more = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
    } else if (b >= 0x80) {
      return false;
    }
    for (std::size_t k = 1; k <= more; ++k) {
      if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) >> 6) != 2) {
        return false;
      }
    }
    i += more + 1;
  }
  return true;
}

}  // namespace

std::string name_as_utf8(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string(bytes);
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else if (b < 0xC0) {
      append_utf8(out, kCp1251High[b - 0x80]);
    } else {
      append_utf8(out, 0x0410U + (b - 0xC0U));
    }
  }
  return out;
}

bool is_maa_model(std::string_view file_name, std::string_view first_bytes) {
  if (file_name.size() >= 4) {
    std::string ending(file_name.substr(file_name.size() - 4));
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == ".maa") return true;
  }
  const auto lines = split_lines(first_bytes);
  if (lines.size() < 5 || trim(lines[1]) != "*") return false;
  const auto frequency = split_values(trim(lines[2]));
  if (frequency.size() != 1 || !number_of(frequency[0])) return false;
  const auto header = header_of(lines[3]);
  if (header) return header->find("WIRE") != std::string::npos;
  const auto count = split_values(trim(lines[3]));
  return count.size() == 1 && number_of(count[0]).has_value() &&
         split_values(trim(lines[4])).size() >= 8;
}

std::variant<MaaDeck, MaaRefusal> convert_maa(std::string_view bytes, std::string_view file_name) {
  return Reader(bytes, file_name).run();
}

}  // namespace deck
