// Helpers shared by the tests that drive a headless console: a key script from its text, and the
// text that stands in a row of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/key_script.h"
#include "console/screen.h"
#include "console/text_overlay.h"

namespace console_test {

inline console::KeyScript script_of(const std::string& keys) {
  std::string error;
  auto script = console::parse_key_script(keys, error);
  EXPECT_TRUE(script.has_value()) << error;
  return script.value_or(console::KeyScript{});
}

// What a text row holds from a column on, trailing blanks removed.
inline std::string text_from(const console::Screen& screen, int row, int column) {
  std::string text = console::row_text(screen, row).substr(static_cast<std::size_t>(column - 1));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace console_test
