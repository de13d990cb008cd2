#include "check/finding.h"

namespace check {

std::string_view kind_name(FindingKind kind) {
  switch (kind) {
    case FindingKind::kZeroLength:
      return "zero-length";
    case FindingKind::kSegments:
      return "segments";
    case FindingKind::kRadius:
      return "radius";
    case FindingKind::kThin:
      return "thin";
    case FindingKind::kWavelength:
      return "wavelength";
    case FindingKind::kBelowGround:
      return "below-ground";
    case FindingKind::kOverlap:
      return "overlap";
    case FindingKind::kCrossing:
      return "crossing";
    case FindingKind::kGap:
      return "gap";
    case FindingKind::kJunctionRatio:
      return "junction-ratio";
    case FindingKind::kJunctionAngle:
      return "junction-angle";
    case FindingKind::kNearMiss:
      return "near-miss";
    case FindingKind::kEndOnWire:
      return "end-on-wire";
    case FindingKind::kRadiusWavelength:
      return "radius-wavelength";
    case FindingKind::kShortWire:
      return "short-wire";
    case FindingKind::kPatchEnd:
      return "patch-end";
    case FindingKind::kFieldText:
      return "field-text";
    case FindingKind::kFraction:
      return "fraction";
    case FindingKind::kUnknownCard:
      return "unknown-card";
    case FindingKind::kAfterGs:
      return "after-gs";
    case FindingKind::kGsScale:
      return "gs-scale";
    case FindingKind::kMarker:
      return "marker";
    case FindingKind::kSymbols:
      return "symbols";
  }
  return "?";
}

Severity severity_of(FindingKind kind) {
  switch (kind) {
    case FindingKind::kZeroLength:
    case FindingKind::kSegments:
    case FindingKind::kBelowGround:
    case FindingKind::kOverlap:
    case FindingKind::kCrossing:
    case FindingKind::kNearMiss:
    case FindingKind::kEndOnWire:
      return Severity::kError;
    default:
      return Severity::kWarning;
  }
}

bool is_card_kind(FindingKind kind) {
  switch (kind) {
    case FindingKind::kFieldText:
    case FindingKind::kFraction:
    case FindingKind::kUnknownCard:
    case FindingKind::kAfterGs:
    case FindingKind::kGsScale:
    case FindingKind::kMarker:
    case FindingKind::kSymbols:
      return true;
    default:
      return false;
  }
}

}  // namespace check
