#include "deck/engine_output.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace deck {

namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> tokens_of(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool read_integer(std::string_view token, std::int32_t& value) {
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc() && end == token.data() + token.size();
}

bool read_number(std::string_view token, PrintedNumber& number) {
  if (token.empty() || token.front() == '+') return false;
  double value = 0.0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value)) {
    return false;
  }
  number.text = std::string(token);
  number.value = value;
  return true;
}

// The number after the colon of "FREQUENCY : 1.4600E+02 MHz".
bool value_after_colon(std::string_view line, double& value) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const auto tokens = tokens_of(line.substr(colon + 1));
  PrintedNumber number;
  if (tokens.empty() || !read_number(tokens[0], number)) return false;
  value = number.value;
  return true;
}

bool contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

class OutputReading {
 public:
  explicit OutputReading(std::string_view text) : lines_(split_lines(text)) {}

  std::optional<EngineResults> read(std::string& error) {
    std::size_t i = 0;
    while (i < lines_.size() && !contains(lines_[i], "FREQUENCY :")) ++i;
    if (i == lines_.size() || !value_after_colon(lines_[i], results_.frequency_mhz)) {
      return fail(error, "it printed no frequency");
    }
    ++i;
    if (i == lines_.size() || !contains(lines_[i], "WAVELENGTH:") ||
        !value_after_colon(lines_[i], results_.wavelength) || !(results_.wavelength > 0.0)) {
      return fail(error, "it printed no wavelength after the frequency");
    }
    bool have_currents = false;
    for (++i; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      // The next frequency's tables are not read.
      if (contains(line, "FREQUENCY :")) break;
      if (contains(line, "ANTENNA INPUT PARAMETERS") && results_.feeds.empty()) {
        if (!read_feeds(i, error)) return std::nullopt;
      } else if (contains(line, "CURRENTS AND LOCATION") && !have_currents) {
        if (!read_currents(i, error)) return std::nullopt;
        have_currents = true;
      } else if (contains(line, "SURFACE PATCH CURRENTS")) {
        results_.patch_currents = true;
      }
    }
    if (!have_currents) return fail(error, "it printed no table of currents");
    return std::move(results_);
  }

 private:
  std::optional<EngineResults> fail(std::string& error, std::string why) {
    error = std::move(why);
    return std::nullopt;
  }

  bool fail_row(std::string& error, std::size_t i, const char* table) {
    error = "line " + std::to_string(i + 1) + " of its output, in the " + table +
            ", cannot be read: \"" + std::string(lines_[i].substr(0, 100)) + "\"";
    return false;
  }

  // Moves `i` past the table's header, to the line after the one that starts with "No:".
  bool skip_header(std::size_t& i, std::string& error, const char* table) {
    for (std::size_t k = i + 1; k < lines_.size() && k <= i + 8; ++k) {
      const auto tokens = tokens_of(lines_[k]);
      if (!tokens.empty() && tokens[0] == "No:") {
        i = k + 1;
        return true;
      }
    }
    error = std::string("the ") + table + " has no header";
    return false;
  }

  bool read_feeds(std::size_t& i, std::string& error) {
    const char* table = "antenna input parameters";
    if (!skip_header(i, error, table)) return false;
    for (; i < lines_.size(); ++i) {
      const auto tokens = tokens_of(lines_[i]);
      if (tokens.empty()) break;
      FeedPoint feed;
      if (tokens.size() < 8 || !read_integer(tokens[0], feed.tag) ||
          !read_integer(tokens[1], feed.segment) || !read_number(tokens[2], feed.voltage_real) ||
          !read_number(tokens[3], feed.voltage_imaginary) ||
          !read_number(tokens[4], feed.current_real) ||
          !read_number(tokens[5], feed.current_imaginary) ||
          !read_number(tokens[6], feed.impedance_real) ||
          !read_number(tokens[7], feed.impedance_imaginary)) {
        return fail_row(error, i, table);
      }
      results_.feeds.push_back(std::move(feed));
    }
    return true;
  }

  bool read_currents(std::size_t& i, std::string& error) {
    const char* table = "table of currents";
    if (!skip_header(i, error, table)) return false;
    for (; i < lines_.size(); ++i) {
      const auto tokens = tokens_of(lines_[i]);
      if (tokens.empty()) break;
      SegmentCurrent row;
      PrintedNumber x, y, z, length;
      if (tokens.size() != 10 || !read_integer(tokens[0], row.segment) ||
          !read_integer(tokens[1], row.tag) || !read_number(tokens[2], x) ||
          !read_number(tokens[3], y) || !read_number(tokens[4], z) ||
          !read_number(tokens[5], length) || !read_number(tokens[6], row.real) ||
          !read_number(tokens[7], row.imaginary) || !read_number(tokens[8], row.magnitude) ||
          !read_number(tokens[9], row.phase)) {
        return fail_row(error, i, table);
      }
      row.x = x.value;
      row.y = y.value;
      row.z = z.value;
      results_.currents.push_back(std::move(row));
    }
    return true;
  }

  std::vector<std::string_view> lines_;
  EngineResults results_;
};

// The table prints centres with four decimals of wavelengths, divided by a wavelength printed
// with five significant digits: half a unit of the last decimal, and the wavelength's error
// carried over, with room for the engine's own rounding.
bool within_printed(double printed, double computed) {
  return std::fabs(printed - computed) <= 0.6e-4 + 1e-4 * std::fabs(computed);
}

}  // namespace

std::optional<EngineResults> read_engine_output(std::string_view text, std::string& error) {
  return OutputReading(text).read(error);
}

std::string match_currents(const EngineResults& results, const geometry::Nec2Structure& structure) {
  const auto& segments = structure.segments;
  if (results.currents.size() != segments.size()) {
    return "its table of currents has " + std::to_string(results.currents.size()) +
           " rows for the structure's " + std::to_string(segments.size()) + " segments";
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const SegmentCurrent& row = results.currents[k];
    const geometry::Nec2Segment& s = segments[k];
    const std::string where = "segment " + std::to_string(k + 1);
    if (row.segment != static_cast<std::int32_t>(k + 1)) {
      return "its table of currents has segment " + std::to_string(row.segment) + " where " +
             where + " belongs";
    }
    if (row.tag != s.tag) {
      return "its table of currents gives " + where + " the tag " + std::to_string(row.tag) +
             ", the structure " + std::to_string(s.tag);
    }
    const double w = results.wavelength;
    if (!within_printed(row.x, (s.x1 + s.x2) / 2.0 / w) ||
        !within_printed(row.y, (s.y1 + s.y2) / 2.0 / w) ||
        !within_printed(row.z, (s.z1 + s.z2) / 2.0 / w)) {
      return "its table of currents puts " + where + " elsewhere than the structure does";
    }
  }
  return {};
}

double standing_wave_ratio(double real, double imaginary, double z0) {
  // |(Z - Z0) / (Z + Z0)|, the reflection's magnitude.
  const double reflected = std::hypot(real - z0, imaginary) / std::hypot(real + z0, imaginary);
  if (!(reflected < 1.0)) return std::numeric_limits<double>::infinity();
  return (1.0 + reflected) / (1.0 - reflected);
}

}  // namespace deck
