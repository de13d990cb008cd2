#include "console/console.h"

namespace console {

void beep(Console& console) {
  ++console.beeps;
  if (console.front != nullptr) console.front->beep();
}

std::string wait_key(Console& console) {
  // Without a front end no key can ever come; ESC lets every loop that waits end.
  if (console.front == nullptr) return std::string(1, kEscKey);
  return console.front->wait_key(console.screen);
}

Input wait_input(Console& console) {
  if (console.front == nullptr) return Input{std::string(1, kEscKey), {}, {}};
  return console.front->wait_input(console.screen);
}

void set_title(Console& console, const std::string& title) {
  if (console.front != nullptr) console.front->set_title(title);
}

void show_error(Console& console, const std::string& title, const std::string& text) {
  if (console.front != nullptr) console.front->show_error(title, text);
}

}  // namespace console
