// The window front end on SDL2: the framebuffer shown through the palette, scaled by a whole
// factor and centred in the window, and the keyboard turned into PC key strings.
#include "console/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "console/palette.h"
#ifdef NECVIEW_X11
#include "console/x11_failure.h"
#endif

namespace console {
namespace {

// Room left for the title bar and frame when the zoom is chosen from the desktop's usable area.
constexpr int kDecorationAllowance = 48;
// The sleep between two polls of a wait for a key: a key waits at most this long, and the
// process sleeps through nearly all of the wait.
constexpr Uint32 kWaitSliceMs = 10;
constexpr Uint32 kFlashMs = 70;

std::array<Uint32, 16> argb_palette() {
  std::array<Uint32, 16> colours{};
  const Palette& palette = read_palette();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto r = static_cast<Uint32>(level_to_byte(palette[i].red));
    const auto g = static_cast<Uint32>(level_to_byte(palette[i].green));
    const auto b = static_cast<Uint32>(level_to_byte(palette[i].blue));
    colours[i] = 0xFF000000U | (r << 16U) | (g << 8U) | b;
  }
  return colours;
}

// SDL falls back on these when there is no display; a window there never sees a key.
bool is_headless_driver(const char* driver) {
  if (driver == nullptr) return true;
  const std::string_view name(driver);
  return name == "offscreen" || name == "dummy";
}

bool is_set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// The drivers SDL would try, in its own order, less the headless ones, so that a run without a
// display fails at once. Wayland is left out where its library could find no server, which it
// would only say on standard error.
std::string display_drivers() {
  std::string list;
  const bool wayland_possible = is_set("WAYLAND_DISPLAY") || is_set("XDG_RUNTIME_DIR");
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (is_headless_driver(driver)) continue;
    if (!wayland_possible && std::string_view(driver) == "wayland") continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  return list;
}

// The extended key of a navigation or function key, 0 when the key is none of them.
char scan_code_of(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return scan::kUp;
    case SDLK_DOWN:
      return scan::kDown;
    case SDLK_LEFT:
      return scan::kLeft;
    case SDLK_RIGHT:
      return scan::kRight;
    case SDLK_PAGEUP:
      return scan::kPgUp;
    case SDLK_PAGEDOWN:
      return scan::kPgDn;
    case SDLK_HOME:
      return scan::kHome;
    case SDLK_END:
      return scan::kEnd;
    case SDLK_INSERT:
      return scan::kIns;
    case SDLK_DELETE:
      return scan::kDel;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<char>(scan::kF1 + (key - SDLK_F1));
  return 0;
}

// A keypad key with Num Lock off is the navigation key printed under its digit.
char keypad_scan_code_of(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8:
      return scan::kUp;
    case SDLK_KP_2:
      return scan::kDown;
    case SDLK_KP_4:
      return scan::kLeft;
    case SDLK_KP_6:
      return scan::kRight;
    case SDLK_KP_9:
      return scan::kPgUp;
    case SDLK_KP_3:
      return scan::kPgDn;
    case SDLK_KP_7:
      return scan::kHome;
    case SDLK_KP_1:
      return scan::kEnd;
    case SDLK_KP_0:
      return scan::kIns;
    case SDLK_KP_PERIOD:
      return scan::kDel;
    default:
      return 0;
  }
}

// With Num Lock on, a keypad key is its digit, and that comes as the text event that follows the
// key. Num Lock as the window last saw it decides; should it be out of step with the keyboard, the
// text that the keyboard did produce wins, so that one key never gives two.
bool keypad_gives_text(const SDL_Event& key_down) {
  if ((key_down.key.keysym.mod & KMOD_NUM) != 0) return true;
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT;
}

class WindowFrontEnd final : public FrontEnd {
 public:
  explicit WindowFrontEnd(WindowSettings settings) : settings_(std::move(settings)) {}
  ~WindowFrontEnd() override { close(); }
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  bool open_mode(ScreenMode mode) override;
  void show(const Screen& screen) override;
  std::string read_key() override;
  std::string wait_key(const Screen& screen) override;
  void beep() override;
  void close() override;

 private:
  bool start_video();
  bool open_window(int height);
  bool make_texture(int height);
  int zoom_for(int height) const;
  void upload();
  void draw_picture();
  void present();
  void handle(const SDL_Event& event);
  void push_key(std::string key) { pending_.push_back(std::move(key)); }

  WindowSettings settings_;
  std::array<Uint32, 16> colours_ = argb_palette();
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_height_ = 0;
  // The picture last shown, kept so that the window can be painted again on its own.
  std::vector<std::uint8_t> frame_;
  int frame_height_ = 0;
  std::deque<std::string> pending_;
  bool closed_by_user_ = false;
};

bool WindowFrontEnd::start_video() {
  if (video_started_) return true;
  const bool user_chose_driver = is_set("SDL_VIDEODRIVER");
  if (!user_chose_driver) {
    const std::string drivers = display_drivers();
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  video_started_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (is_headless_driver(driver) && !user_chose_driver) {
    close();
    return false;
  }
#ifdef NECVIEW_X11
  // After SDL's start, whose own handlers end in Xlib's: the server or the window going away
  // ends the run as a platform failure.
  if (driver != nullptr && std::string_view(driver) == "x11") {
    end_run_on_display_failure(settings_.program, settings_.display_failure_status);
  }
#endif
  return true;
}

int WindowFrontEnd::zoom_for(int height) const {
  if (settings_.zoom > 0) return settings_.zoom;
  SDL_Rect usable{};
  const int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  const int across = usable.w / kScreenWidth;
  const int down = (usable.h - kDecorationAllowance) / height;
  return std::max(1, std::min(across, down));
}

bool WindowFrontEnd::make_texture(int height) {
  if (texture_ != nullptr && texture_height_ == height) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, height);
  texture_height_ = texture_ != nullptr ? height : 0;
  if (texture_ == nullptr) return false;
  // Whole-factor scaling, centred with bars round it, whatever size the window is given.
  SDL_RenderSetLogicalSize(renderer_, kScreenWidth, height);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  return true;
}

bool WindowFrontEnd::open_window(int height) {
  const int zoom = zoom_for(height);
  if (window_ == nullptr) {
    window_ =
        SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kScreenWidth * zoom, height * zoom, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    // A 16-colour picture shown once per key needs no graphics processor: the software renderer
    // starts at once and loads no GL driver. A renderer the user names is taken instead.
    if (!is_set("SDL_RENDER_DRIVER")) {
      // Without this SDL would put the software renderer's window surface on a GL texture.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return false;
    SDL_StartTextInput();
  } else {
    SDL_SetWindowSize(window_, kScreenWidth * zoom, height * zoom);
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, height);
  return make_texture(height);
}

bool WindowFrontEnd::open_mode(ScreenMode mode) {
  if (!offers(settings_.offer, mode)) return false;
  if (mode == ScreenMode::kText) {
    close();
    return true;
  }
  if (!start_video()) return false;
  const int height = screen_height(mode);
  if (!open_window(height)) {
    close();
    return false;
  }
  frame_.assign(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(height), 0);
  frame_height_ = height;
  upload();
  present();
  return true;
}

void WindowFrontEnd::upload() {
  if (texture_ == nullptr || frame_height_ != texture_height_) return;
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  auto* bytes = static_cast<std::uint8_t*>(target);
  const auto row_bytes = static_cast<std::size_t>(pitch);
  const std::uint8_t* source = frame_.data();
  for (int y = 0; y < frame_height_; ++y) {
    auto* row = reinterpret_cast<Uint32*>(bytes + static_cast<std::size_t>(y) * row_bytes);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours_[*source++ & 0x0FU];
  }
  SDL_UnlockTexture(texture_);
}

// The picture, scaled and centred on black, drawn for the next present.
void WindowFrontEnd::draw_picture() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

void WindowFrontEnd::present() {
  if (renderer_ == nullptr) return;
  draw_picture();
  SDL_RenderPresent(renderer_);
}

void WindowFrontEnd::show(const Screen& screen) {
  if (window_ == nullptr || screen.width() != kScreenWidth || screen.height() <= 0) return;
  if (!make_texture(screen.height())) return;
  frame_ = screen.pixels();
  frame_height_ = screen.height();
  frame_.resize(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(frame_height_),
                0);
  upload();
  present();
}

void WindowFrontEnd::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_by_user_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_by_user_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          present();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's content may be gone: paint it again from the kept picture.
      if (event.type == SDL_RENDER_DEVICE_RESET) {
        texture_ = nullptr;
        texture_height_ = 0;
        make_texture(frame_height_);
      }
      upload();
      present();
      break;
    case SDL_TEXTINPUT:
      // Typed text carries the shift state and the keyboard layout; only ASCII has a PC key here.
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        if (*c >= ' ' && *c <= '~') push_key(std::string(1, *c));
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      switch (key) {
        case SDLK_ESCAPE:
          push_key(std::string(1, kEscKey));
          return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          push_key(std::string(1, kEnterKey));
          return;
        case SDLK_BACKSPACE:
          push_key(std::string(1, kBackspaceKey));
          return;
        case SDLK_TAB:
          push_key(std::string(1, kTabKey));
          return;
        default:
          break;
      }
      if (const char code = scan_code_of(key); code != 0) {
        push_key(extended_key(code));
      } else if (const char pad = keypad_scan_code_of(key); pad != 0 && !keypad_gives_text(event)) {
        push_key(extended_key(pad));
      }
      break;
    }
    default:
      break;
  }
}

std::string WindowFrontEnd::read_key() {
  if (window_ == nullptr) return closed_by_user_ ? std::string(1, kEscKey) : std::string();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  // Once the user has closed the window every key is ESC, so that whatever waits ends the run.
  if (closed_by_user_) return std::string(1, kEscKey);
  if (pending_.empty()) return {};
  std::string key = std::move(pending_.front());
  pending_.pop_front();
  return key;
}

std::string WindowFrontEnd::wait_key(const Screen& screen) {
  show(screen);
  // No window, no keyboard: nothing will ever come, so the wait ends as ESC.
  if (window_ == nullptr) return std::string(1, kEscKey);
  for (;;) {
    std::string key = read_key();
    if (!key.empty()) return key;
    // A short sleep between polls, not SDL_WaitEventTimeout: while that waits, SDL's X11 driver
    // wakes itself by sending an event to the window over a second connection, and a key that
    // closes the window can race that event to the server, which ends the process on BadWindow.
    SDL_Delay(kWaitSliceMs);
  }
}

void WindowFrontEnd::beep() {
  if (renderer_ == nullptr) return;
  // The bell made visible: a short pale flash over the picture.
  draw_picture();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 112);
  SDL_RenderFillRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderPresent(renderer_);
  SDL_Delay(kFlashMs);
  present();
  SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
}

void WindowFrontEnd::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texture_height_ = 0;
  pending_.clear();
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
    video_started_ = false;
  }
}

}  // namespace

std::unique_ptr<FrontEnd> make_window_front_end(const WindowSettings& settings) {
  return std::make_unique<WindowFrontEnd>(settings);
}

}  // namespace console
