#include "console/script_front_end.h"

#include <utility>

namespace console {

ScriptFrontEnd::ScriptFrontEnd(KeyScript script, DisplayOffer offer)
    : script_(std::move(script)), offer_(offer) {}

bool ScriptFrontEnd::open_mode(ScreenMode mode) { return offers(offer_, mode); }

void ScriptFrontEnd::show(const Screen& /*screen*/) { ++shows_; }

std::string ScriptFrontEnd::read_key() {
  // Pointer actions met while only a key will do are passed over, as the window passes them.
  while (next_pointer_ < script_.pointer.size() &&
         script_.pointer[next_pointer_].keys_before <= next_) {
    ++next_pointer_;
  }
  // A script that has run out answers ESC, so that every run ends.
  if (next_ >= script_.keys.size()) return std::string(1, kEscKey);
  return script_.keys[next_++];
}

std::string ScriptFrontEnd::wait_key(const Screen& screen) {
  show(screen);
  return read_key();
}

Input ScriptFrontEnd::wait_input(const Screen& screen) {
  show(screen);
  if (next_pointer_ < script_.pointer.size() &&
      script_.pointer[next_pointer_].keys_before <= next_) {
    const ScriptedPointer& next = script_.pointer[next_pointer_++];
    if (next.deck_changed) return Input{{}, {}, {}, true};
    return Input{{}, next.action, {}};
  }
  return Input{read_key(), {}, {}};
}

const std::string* ScriptFrontEnd::next_key() const {
  if (next_pointer_ < script_.pointer.size() && script_.pointer[next_pointer_].keys_before <= next_)
    return nullptr;
  return next_ < script_.keys.size() ? &script_.keys[next_] : nullptr;
}

// Headless: the bell is counted by the console and heard by nobody.
void ScriptFrontEnd::beep() {}

void ScriptFrontEnd::close() {}

}  // namespace console
