// The keys that write the picture out, as the view loop hands them over: T saves the picture area
// as the next numbered BMP file and C as the PCX file (VGA mode only; in EGA mode both do nothing),
// O prints it on the printer set up. Each beeps when its file or job is written; one that cannot
// be written ends the loop with the failure recorded for the shell to report.
#pragma once

#include <cstdint>

#include "viewer/view_loop.h"

namespace output {

viewer::KeyOutcome act_on_picture_key(viewer::ViewContext& context, viewer::PictureKey key);

// The picture number after a BMP save: one more, and 0 after 32767.
std::int16_t next_picture_number(std::int16_t picture_number);

}  // namespace output
