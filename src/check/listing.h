// The findings as tab-separated text, a row per finding, for scripts to read: `-` in an empty
// cell, VALUE with six significant digits.
#pragma once

#include <string>

#include "check/finding.h"

namespace check {

inline constexpr const char* kListingHeader =
    "SEVERITY\tKIND\tWIRE\tSEG\tLINE\tOTHER_WIRE\tOTHER_SEG\tOTHER_LINE\tVALUE\tNOTE";

// "error" or "warning".
const char* severity_name(Severity severity);

// A value with six significant digits, as the listing writes it (3.2, 0.00125, 1.5e-07).
std::string value_text(double value);

// The row of the finding, without its line end.
std::string listing_row(const Finding& finding);

}  // namespace check
