#include "viewer/info_rows.h"

#include <string>

#include "console/text_overlay.h"

namespace viewer {

int row_below_data_line(const ModeValues& mode, int below) {
  const int row = mode.data_row + 1 + below;
  return below >= 1 && row <= console::text_rows_of(mode.screen_mode) ? row : 0;
}

void write_info_row(console::Screen& screen, int row, std::string_view text) {
  if (row == 0) return;
  std::string line(text.substr(0, console::kTextColumns));
  line.resize(console::kTextColumns, ' ');
  console::locate(screen, row, 1);
  console::write_text(screen, line);
}

}  // namespace viewer
