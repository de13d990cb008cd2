// What the deck check finds: the kinds of fault, their severity and their names in the listing,
// and one finding as a row of it holds it (wire and segment numbers from 1, 0 for an empty cell).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check {

enum class Severity { kError, kWarning };

enum class FindingKind {
  // The wires one by one.
  kZeroLength,
  kSegments,
  kRadius,
  kThin,
  kWavelength,
  kBelowGround,
  kRadiusWavelength,
  kShortWire,
  kPatchEnd,
  // Pairs of segments of two wires.
  kOverlap,
  kCrossing,
  kGap,
  kJunctionRatio,
  kJunctionAngle,
  kNearMiss,
  kEndOnWire,
  // Cards.
  kFieldText,
  kFraction,
  kUnknownCard,
  kAfterGs,
  kGsScale,
  kMarker,
  kSymbols,
};

// The name in the listing's KIND column ("zero-length", "junction-ratio", ...).
std::string_view kind_name(FindingKind kind);
Severity severity_of(FindingKind kind);
// A finding about a card rather than a wire.
bool is_card_kind(FindingKind kind);

struct Finding {
  FindingKind kind = FindingKind::kZeroLength;
  int wire = 0;
  int seg = 0;
  int line = 0;
  int other_wire = 0;
  int other_seg = 0;
  int other_line = 0;
  std::optional<double> value;
  std::string note;
};

}  // namespace check
