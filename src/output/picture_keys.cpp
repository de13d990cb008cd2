#include "output/picture_keys.h"

#include <optional>
#include <string>
#include <utility>

#include "output/bmp_file.h"
#include "output/pcx_file.h"
#include "output/print_picture.h"

namespace output {

namespace {

std::optional<console::PlatformFailure> write_out(viewer::ViewContext& c, viewer::PictureKey key) {
  viewer::ViewerSession& v = c.session;
  switch (key) {
    case viewer::PictureKey::kBmpFile: {
      const std::string name = bmp_file_name(v.picture_number);
      auto failure = bmp_save(c.console.screen, c.mode.frame_bottom, name);
      if (!failure) v.picture_number = next_picture_number(v.picture_number);
      return failure;
    }
    case viewer::PictureKey::kPcxFile:
      return pcx_save(c.console.screen, c.mode.frame_bottom, c.palette_table, kPcxFileName);
    case viewer::PictureKey::kPrint:
      return print_picture(
          c.console.screen,
          {v.printer_setting, v.print_resolution, v.printer_flavour, v.printer_device},
          v.view.colours.background_colour, c.mode.frame_bottom);
  }
  return std::nullopt;
}

}  // namespace

std::int16_t next_picture_number(std::int16_t picture_number) {
  return picture_number < 32767 ? static_cast<std::int16_t>(picture_number + 1) : std::int16_t{0};
}

viewer::KeyOutcome act_on_picture_key(viewer::ViewContext& c, viewer::PictureKey key) {
  // The picture files are written in VGA mode only; a print works in both modes.
  if (key != viewer::PictureKey::kPrint && !viewer::is_vga(c.mode)) {
    return viewer::KeyOutcome::kWait;
  }
  if (auto failure = write_out(c, key)) {
    c.session.output_failure = std::move(*failure);
    return viewer::KeyOutcome::kOutputFailed;
  }
  console::beep(c.console);
  return viewer::KeyOutcome::kWait;
}

}  // namespace output
