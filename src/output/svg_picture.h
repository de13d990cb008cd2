// The screen as an SVG picture that print and the web take without loss: the picture area as it
// was drawn (every line at its exact, unrounded pixel coordinates, the marks as shapes, the
// labels as text), in the screen's palette colours, and the text of the overlay (the side panel,
// the data line and the rows below it) as monospace text in its cells. Pixel centres lie at whole
// user coordinates, so that a line's ends, rounded, are the pixels the screen drew it between.
#pragma once

#include <optional>
#include <string>

#include "console/drawing_record.h"
#include "console/platform_failure.h"
#include "console/screen.h"

namespace output {

// The operation a failed SVG write is reported under.
inline constexpr const char* kWriteSvg = "write SVG picture";

std::string svg_picture(const console::Screen& screen, const console::DrawingRecord& record);

// Writes the picture whole or not at all (as a screenshot is written; a device or a pipe named as
// the file is written into); the failure when it cannot.
std::optional<console::PlatformFailure> write_svg(const console::Screen& screen,
                                                  const console::DrawingRecord& record,
                                                  const std::string& path);

}  // namespace output
