// The window front end of a build without SDL: there is no display to open, so every graphics
// mode fails and the program ends with its mode message; the headless script still works.
#include "console/window_front_end.h"

namespace console {
namespace {

class NoWindowFrontEnd final : public FrontEnd {
 public:
  bool open_mode(ScreenMode mode) override { return mode == ScreenMode::kText; }
  void show(const Screen& /*screen*/) override {}
  std::string read_key() override { return {}; }
  // No keyboard will ever deliver a key here.
  std::string wait_key(const Screen& /*screen*/) override { return std::string(1, kEscKey); }
  void beep() override {}
  void close() override {}
};

}  // namespace

std::unique_ptr<FrontEnd> make_window_front_end(const WindowSettings& /*settings*/) {
  return std::make_unique<NoWindowFrontEnd>();
}

}  // namespace console
