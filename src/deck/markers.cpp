#include "deck/markers.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace deck {

namespace {

std::string number_text(std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return {digits, end};
}

// "segment 3 of tag 2", or "absolute segment 7" when the tag is 0.
std::string segment_text(std::int32_t tag, std::int32_t number) {
  if (tag == 0) return "absolute segment " + number_text(number);
  return "segment " + number_text(number) + " of tag " + number_text(tag);
}

std::string missing(std::int32_t tag, std::int32_t number) {
  return "names " + segment_text(tag, number) + ", which the structure does not have";
}

struct Placing {
  const geometry::WireTable& table;
  Markers& markers;

  void skip(const ControlCard& card, int line, std::string reason) const {
    markers.skipped.push_back({std::string(card_name_of(card)), line, std::move(reason)});
  }

  void operator()(const ExcitationCard& ex) const {
    // Only the voltage sources sit on a segment: a plane wave or a current element has none.
    if (ex.type != 0 && ex.type != 5) return;
    if (const auto place = geometry::find_segment(table, ex.tag, ex.segment)) {
      markers.feeds.push_back(*place);
    } else {
      skip(ex, ex.line, missing(ex.tag, ex.segment));
    }
  }

  void operator()(const LoadCard& ld) const {
    if (ld.type == -1) {  // shorts every load given so far
      markers.loads.clear();
      return;
    }
    std::int32_t first = ld.first;
    std::int32_t last = ld.last == 0 ? ld.first : ld.last;
    if (first <= 0) {  // every segment of the tag, or of the structure
      first = 1;
      last = std::numeric_limits<std::int32_t>::max();
    }
    if (last < first) {
      skip(ld, ld.line,
           "loads segments " + number_text(first) + " to " + number_text(last) +
               ", a range that runs backwards");
      return;
    }
    if (geometry::for_segment_spans(table, ld.tag, first, last,
                                    [](const geometry::SegmentSpan&) {}) > 0) {
      markers.loads.push_back({ld.tag, first, last});
      return;
    }
    if (ld.first <= 0 && ld.tag == 0) {
      skip(ld, ld.line, "loads every segment, and the structure has none");
    } else if (ld.first <= 0) {
      skip(ld, ld.line, "loads tag " + number_text(ld.tag) + ", which no segment has");
    } else if (first == last) {
      skip(ld, ld.line, missing(ld.tag, first));
    } else {
      skip(ld, ld.line,
           "loads " + segment_text(ld.tag, first) + " to " + number_text(last) +
               ", none of which the structure has");
    }
  }

  void operator()(const TransmissionLineCard& tl) const {
    const auto from = geometry::find_segment(table, tl.tag1, tl.segment1);
    const auto to = geometry::find_segment(table, tl.tag2, tl.segment2);
    if (!from) {
      skip(tl, tl.line, missing(tl.tag1, tl.segment1));
    } else if (!to) {
      skip(tl, tl.line, missing(tl.tag2, tl.segment2));
    } else {
      markers.lines.push_back({*from, *to});
    }
  }
};

}  // namespace

Markers place_markers(const ControlCards& cards, const geometry::WireTable& table) {
  Markers markers;
  const Placing placing{table, markers};
  for (const ControlCard& card : cards.cards) std::visit(placing, card);
  return markers;
}

}  // namespace deck
