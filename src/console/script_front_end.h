// The headless front end: no window; keys and pointer actions come from a key script, and once it
// has run out every key read is ESC. Modes are offered as the display offer says.
#pragma once

#include <cstddef>
#include <memory>

#include "console/front_end.h"
#include "console/key_script.h"

namespace console {

class ScriptFrontEnd final : public FrontEnd {
 public:
  ScriptFrontEnd(KeyScript script, DisplayOffer offer);

  bool open_mode(ScreenMode mode) override;
  void show(const Screen& screen) override;
  std::string read_key() override;
  std::string wait_key(const Screen& screen) override;
  void beep() override;
  void close() override;
  Input wait_input(const Screen& screen) override;

  int shows() const { return shows_; }
  // The key the next wait_input gives, when it gives a key of the script; none when a pointer
  // action or the script's end (an ESC) comes first.
  const std::string* next_key() const;

 private:
  KeyScript script_;
  DisplayOffer offer_;
  std::size_t next_ = 0;          // of the keys
  std::size_t next_pointer_ = 0;  // of the pointer actions
  int shows_ = 0;
};

}  // namespace console
