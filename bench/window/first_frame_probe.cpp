// Preloaded by bench/window_first_frame.py into a window program, the project's or the baseline:
// each present the program makes is stamped with the monotonic clock on the descriptor the bench
// names, and the first that shows anything but black ends the process on the spot. That present
// is the first frame a user sees; what the program would do after it is not timed. The steps on
// the way (loading a library, starting SDL's video, making the window and its renderer) are
// stamped as each returns, so that the bench can say where the time went.
//
// It wraps the two ways an SDL2 program shows a frame, SDL_RenderPresent and
// SDL_UpdateWindowSurface, and calls SDL's own through the library already loaded (the program
// may have loaded it privately, as the window module does, where RTLD_NEXT would not find it).
// Only the software renderer and the window surface are read back: both leave the frame in the
// window's surface, which SDL's X11 driver has put on the server and synchronised before the
// present returns.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
Function function_of(void* symbol) {
  Function function = nullptr;
  static_assert(sizeof(function) == sizeof(symbol));
  __builtin_memcpy(&function, &symbol, sizeof(function));
  return function;
}

using Dlopen = void* (*)(const char*, int);

Dlopen real_dlopen() {
  static const auto real = function_of<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
  return real;
}

template <typename Function>
Function sdl_function(const char* name) {
  void* library = real_dlopen()("libSDL2-2.0.so.0", RTLD_NOLOAD | RTLD_LAZY);
  void* symbol = library != nullptr ? dlsym(library, name) : nullptr;
  if (symbol == nullptr) {
    std::fprintf(stderr, "first_frame_probe: no %s in SDL\n", name);
    _exit(97);
  }
  return function_of<Function>(symbol);
}

void stamp(const char* event) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* fd_text = std::getenv("NECVIEW_FIRST_FRAME_FD");
  const int fd = fd_text != nullptr ? std::atoi(fd_text) : 2;
  char line[96];
  const int length =
      std::snprintf(line, sizeof line, "%lld %s\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, event);
  if (length > 0 && write(fd, line, static_cast<std::size_t>(length)) != length) _exit(98);
}

// Any pixel of the window's surface with a colour in it.
bool shows_picture(SDL_Window* window) {
  using GetSurface = SDL_Surface* (*)(SDL_Window*);
  static const auto get_surface = sdl_function<GetSurface>("SDL_GetWindowSurface");
  const SDL_Surface* surface = window != nullptr ? get_surface(window) : nullptr;
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const Uint32 colour = surface->format->Rmask | surface->format->Gmask | surface->format->Bmask;
  const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(bytes + static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & colour) != 0) return true;
    }
  }
  return false;
}

// After a present: the stamp, and the end of the process at the first picture.
void presented(SDL_Window* window) {
  stamp("present");
  if (shows_picture(window)) {
    stamp("picture");
    _exit(0);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  using WindowOf = SDL_Window* (*)(SDL_Renderer*);
  static const auto present = sdl_function<Present>("SDL_RenderPresent");
  static const auto window_of = sdl_function<WindowOf>("SDL_RenderGetWindow");
  present(renderer);
  presented(window_of(renderer));
}

extern "C" __attribute__((visibility("default"))) int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Update = int (*)(SDL_Window*);
  static const auto update = sdl_function<Update>("SDL_UpdateWindowSurface");
  const int status = update(window);
  presented(window);
  return status;
}

// The steps before the first frame, each stamped as it returns.
extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode) {
  void* library = real_dlopen()(file, mode);
  stamp("dlopen");
  return library;
}

extern "C" __attribute__((visibility("default"))) int SDL_Init(Uint32 flags) {
  using Init = int (*)(Uint32);
  static const auto init = sdl_function<Init>("SDL_Init");
  const int status = init(flags);
  stamp("video");
  return status;
}

extern "C" __attribute__((visibility("default"))) int SDL_InitSubSystem(Uint32 flags) {
  using Init = int (*)(Uint32);
  static const auto init = sdl_function<Init>("SDL_InitSubSystem");
  const int status = init(flags);
  stamp("video");
  return status;
}

extern "C" __attribute__((visibility("default"))) SDL_Window* SDL_CreateWindow(const char* title,
                                                                               int x, int y, int w,
                                                                               int h,
                                                                               Uint32 flags) {
  using Create = SDL_Window* (*)(const char*, int, int, int, int, Uint32);
  static const auto create = sdl_function<Create>("SDL_CreateWindow");
  SDL_Window* window = create(title, x, y, w, h, flags);
  stamp("window");
  return window;
}

extern "C" __attribute__((visibility("default"))) SDL_Renderer* SDL_CreateRenderer(
    SDL_Window* window, int index, Uint32 flags) {
  using Create = SDL_Renderer* (*)(SDL_Window*, int, Uint32);
  static const auto create = sdl_function<Create>("SDL_CreateRenderer");
  SDL_Renderer* renderer = create(window, index, flags);
  stamp("renderer");
  return renderer;
}
