#include "console/front_end.h"

namespace console {

bool offers(DisplayOffer offer, ScreenMode mode) {
  switch (mode) {
    case ScreenMode::kText:
      return true;  // the text screen the program started on is always there
    case ScreenMode::kVga:
      return offer == DisplayOffer::kVga;
    case ScreenMode::kEga:
      return offer == DisplayOffer::kVga || offer == DisplayOffer::kEga;
  }
  return false;
}

std::string extended_key(char scan_code) { return std::string{'\0', scan_code}; }

}  // namespace console
