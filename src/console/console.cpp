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

}  // namespace console
