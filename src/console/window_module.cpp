#include "console/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace console {

std::string window_module_path() {
  std::array<char, 4096> self{};
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  std::string folder = ".";
  if (length > 0) {
    const std::string program(self.data(), static_cast<std::size_t>(length));
    const auto slash = program.find_last_of('/');
    if (slash != std::string::npos) folder = slash == 0 ? "/" : program.substr(0, slash);
  }
  return folder + (folder.back() == '/' ? "" : "/") + kWindowModuleName;
}

std::unique_ptr<FrontEnd> load_window_front_end(const WindowSettings& settings,
                                                std::string& failure) {
  const std::string path = window_module_path();
  // Never closed: the front end's code lives in it, and so may SDL's handlers until exit. The
  // module binds its own calls as it loads (it is linked so), and a library without a function it
  // calls is refused here; the fifty libraries SDL brings bind theirs as they are first called, as
  // they would in a program linked with SDL: most of their functions are never called.
  void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    failure = why != nullptr ? why : path + ": cannot be loaded";
    return nullptr;
  }
  void* symbol = ::dlsym(module, kWindowEntryName);
  if (symbol == nullptr) {
    failure = path + " has no " + kWindowEntryName;
    return nullptr;
  }
  WindowEntry entry = nullptr;
  static_assert(sizeof(entry) == sizeof(symbol));
  std::memcpy(&entry, &symbol, sizeof(entry));  // a data pointer from dlsym as the function it is
  std::unique_ptr<FrontEnd> front(entry(&settings));
  if (front == nullptr) failure = path + " made no window";
  return front;
}

}  // namespace console
