// The window front end on SDL2: the framebuffer shown through the palette at the 4:3 shape of the
// monitors it was made for, as large as the window allows and centred in it; the keyboard turned
// into PC key strings, and the mouse and dropped files into the inputs beside them.
#include "console/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/deck_watch.h"
#include "console/palette.h"
#include "console/pointer_gestures.h"
#ifdef NECVIEW_X11
#include "console/window/x11_failure.h"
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

// An environment variable set for a while, then as it was.
class TemporaryVariable {
 public:
  TemporaryVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value, 1);
  }
  ~TemporaryVariable() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  TemporaryVariable(const TemporaryVariable&) = delete;
  TemporaryVariable& operator=(const TemporaryVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The input method SDL opens as its video starts, made without a compose table. SDL opens the
// window system's input method in the locale the environment names, and on X Xlib's own parses
// the locale's table of compose sequences then (half a megabyte in a UTF-8 locale: two thirds of
// SDL's start). The window takes only ASCII keys (letters, digits, signs), which need no
// composing: in the C locale, and with an empty table, they come as before. The locale of the
// process is not touched, and the environment is as it was once SDL's start is over (no other
// thread runs while the window opens).
class AsciiInputMethod {
 private:
  TemporaryVariable locale_{"LC_ALL", "C"};
  TemporaryVariable compose_table_{"XCOMPOSEFILE", "/dev/null"};
};

// The window's keys as the gestures know them; nothing for a key that gives no PC key here (a
// printable key gives its typed text).
std::optional<KeyPress> key_press_of(SDL_Keycode key) {
  static constexpr std::array<std::pair<SDL_Keycode, WindowKey>, 15> kKeys{{
      {SDLK_ESCAPE, WindowKey::kEscape},
      {SDLK_RETURN, WindowKey::kEnter},
      {SDLK_KP_ENTER, WindowKey::kKeypadEnter},
      {SDLK_BACKSPACE, WindowKey::kBackspace},
      {SDLK_TAB, WindowKey::kTab},
      {SDLK_UP, WindowKey::kUp},
      {SDLK_DOWN, WindowKey::kDown},
      {SDLK_LEFT, WindowKey::kLeft},
      {SDLK_RIGHT, WindowKey::kRight},
      {SDLK_PAGEUP, WindowKey::kPageUp},
      {SDLK_PAGEDOWN, WindowKey::kPageDown},
      {SDLK_HOME, WindowKey::kHome},
      {SDLK_END, WindowKey::kEnd},
      {SDLK_INSERT, WindowKey::kInsert},
      {SDLK_DELETE, WindowKey::kDelete},
  }};
  static constexpr std::array<std::pair<SDL_Keycode, char>, 11> kKeypad{{
      {SDLK_KP_0, '0'},
      {SDLK_KP_1, '1'},
      {SDLK_KP_2, '2'},
      {SDLK_KP_3, '3'},
      {SDLK_KP_4, '4'},
      {SDLK_KP_5, '5'},
      {SDLK_KP_6, '6'},
      {SDLK_KP_7, '7'},
      {SDLK_KP_8, '8'},
      {SDLK_KP_9, '9'},
      {SDLK_KP_PERIOD, '.'},
  }};
  for (const auto& [code, window_key] : kKeys) {
    if (code == key) return KeyPress{window_key};
  }
  if (key >= SDLK_F1 && key <= SDLK_F11) {
    return KeyPress{WindowKey::kFunction, static_cast<int>(key - SDLK_F1) + 1};
  }
  for (const auto& [code, character] : kKeypad) {
    if (code == key) return KeyPress{WindowKey::kKeypad, 0, character};
  }
  return std::nullopt;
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
  bool keys_while_busy() const override { return true; }
  void beep() override;
  void close() override;
  Input wait_input(const Screen& screen) override;
  void set_title(const std::string& title) override;
  void show_error(const std::string& title, const std::string& text) override;
  std::string mode_failure() const override { return mode_failure_; }
  void watch_deck(const std::string& path) override { deck_watch_.watch(path); }
  void note_in_title(const std::string& note, int milliseconds) override;

 private:
  bool start_video();
  bool open_window(int height);
  bool make_texture(int height);
  int zoom_for(int height) const;
  void upload();
  void draw_picture();
  SDL_Surface* draw_on_surface();
  void convert_frame(SDL_Surface* target, int x, int y) const;
  void present();
  bool output_size(int& width, int& height) const;
  void handle(const SDL_Event& event);
  void handle_mouse(const SDL_Event& event);
  void push_key(std::string key) { pending_.push_back(Input{std::move(key), {}, {}}); }
  void push_pointer(const PointerAction& action) { queue_pointer(pending_, action); }
  void capture(Capture capture);
  ScreenPoint screen_point(int window_x, int window_y) const;
  Placement placement() const;
  void toggle_full_screen();
  Input read_input();

  WindowSettings settings_;
  std::array<Uint32, 16> colours_ = argb_palette();
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Without a renderer the picture is drawn into the window's own surface (see open_window); a
  // picture that is scaled there is made in picture_ first.
  bool on_surface_ = false;
  SDL_Surface* picture_ = nullptr;
  int texture_height_ = 0;  // the rows of the screen shown, either way
  // The picture last shown, kept so that the window can be painted again on its own.
  std::vector<std::uint8_t> frame_;
  int frame_height_ = 0;
  std::deque<Input> pending_;
  bool closed_by_user_ = false;
  std::string mode_failure_;
  PointerGestures gestures_;
  DeckWatch deck_watch_;
  std::string title_note_;  // added to the title until note_until_
  DeckWatch::Clock::time_point note_until_{};
  void show_title();
};

void WindowFrontEnd::show_title() {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, (settings_.title + title_note_).c_str());
}

void WindowFrontEnd::note_in_title(const std::string& note, int milliseconds) {
  title_note_ = note;
  note_until_ = DeckWatch::Clock::now() + std::chrono::milliseconds(milliseconds);
  show_title();
}

// Why no display could be reached: the variable a desktop sets when none is, else the window
// library's own words.
std::string no_display_reason() {
  if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) return "no display: DISPLAY is not set";
  const char* why = SDL_GetError();
  return why != nullptr && why[0] != '\0' ? why : "no display could be opened";
}

bool WindowFrontEnd::start_video() {
  if (video_started_) return true;
  const bool user_chose_driver = is_set("SDL_VIDEODRIVER");
  if (!user_chose_driver) {
    const std::string drivers = display_drivers();
    if (drivers.empty()) {
      mode_failure_ = no_display_reason();
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  int started = 0;
  {
    const AsciiInputMethod ascii_input;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    mode_failure_ = no_display_reason();
    return false;
  }
  video_started_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (is_headless_driver(driver) && !user_chose_driver) {
    mode_failure_ = no_display_reason();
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
  if (on_surface_) {
    if (picture_ != nullptr && picture_->h != height) {
      SDL_FreeSurface(picture_);
      picture_ = nullptr;
    }
    texture_height_ = height;
    return true;
  }
  if (texture_ != nullptr && texture_height_ == height) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  // Without an alpha channel the picture is copied onto the window (whose surface has this very
  // format on a 24-bit X display), not blended pixel by pixel, nor scaled into a surface of its
  // own first: the same pixels, and at zoom 2 a redraw in 15% less time.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, height);
  texture_height_ = texture_ != nullptr ? height : 0;
  return texture_ != nullptr;
}

// The drawing area in pixels: the renderer's, or the window's that its surface has.
bool WindowFrontEnd::output_size(int& width, int& height) const {
  if (on_surface_) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return width > 0 && height > 0;
  }
  return renderer_ != nullptr && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
}

Placement WindowFrontEnd::placement() const {
  int width = 0;
  int height = 0;
  if (!output_size(width, height)) return {};
  return placement_in(width, height, texture_height_);
}

SDL_Rect rect_of(const Placement& p) { return SDL_Rect{p.x, p.y, p.w, p.h}; }

// The screen pixel under a point of the window, outside the screen when the point is on a border.
// Window points are counted in the desktop's units, which a high-density display draws with
// more pixels than that.
ScreenPoint WindowFrontEnd::screen_point(int window_x, int window_y) const {
  WindowGeometry geometry;
  geometry.screen_rows = texture_height_;
  SDL_GetWindowSize(window_, &geometry.window_w, &geometry.window_h);
  if (!output_size(geometry.output_w, geometry.output_h)) return {-1, -1};
  return screen_point_of(window_x, window_y, geometry);
}

bool WindowFrontEnd::open_window(int height) {
  const int zoom = zoom_for(kShownHeight);
  if (window_ == nullptr) {
    window_ =
        SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kScreenWidth * zoom, kShownHeight * zoom, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    // A 16-colour picture shown once per key needs no graphics processor: it is drawn into the
    // window's own surface, as the software renderer would draw it there, but without a texture
    // to fill and copy first (a tenth of the time to the first frame). That surface is taken
    // where it is 32-bit RGB (an X display of 24 or 32 bits); elsewhere the software renderer
    // draws, which loads no GL driver either. A renderer the user names is taken instead.
    if (!is_set("SDL_RENDER_DRIVER")) {
      // Without this SDL would put the window's surface on a GL texture.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      const SDL_Surface* surface = SDL_GetWindowSurface(window_);
      on_surface_ = surface != nullptr && surface->format->format == SDL_PIXELFORMAT_RGB888;
      if (!on_surface_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!on_surface_ && renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!on_surface_ && renderer_ == nullptr) return false;
    SDL_StartTextInput();
  } else {
    SDL_SetWindowSize(window_, kScreenWidth * zoom, kShownHeight * zoom);
  }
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
    const char* why = SDL_GetError();
    mode_failure_ = why != nullptr && why[0] != '\0' ? why : "the window could not be made";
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
  // On the window's surface each present takes the kept picture itself.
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
  const Placement p = placement();
  if (texture_ == nullptr || p.w <= 0 || p.h <= 0) return;
  SDL_SetTextureScaleMode(texture_, p.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const SDL_Rect rect = rect_of(p);
  SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
}

// The kept picture through the palette into a 32-bit RGB surface, its top left corner at (x, y):
// the very pixels the texture held and the renderer copied.
void WindowFrontEnd::convert_frame(SDL_Surface* target, int x, int y) const {
  auto* bytes = static_cast<std::uint8_t*>(target->pixels);
  const auto pitch = static_cast<std::size_t>(target->pitch);
  const std::uint8_t* source = frame_.data();
  for (int row = 0; row < frame_height_; ++row) {
    auto* pixel = reinterpret_cast<Uint32*>(bytes + static_cast<std::size_t>(y + row) * pitch) + x;
    for (int column = 0; column < kScreenWidth; ++column)
      pixel[column] = colours_[*source++ & 0x0FU];
  }
}

// The picture scaled and centred on black in the window's surface, by the very calls the software
// renderer makes for a clear and a copy (a copy of the same size is a plain copy, a scaled one the
// nearest or the linear stretch of the same format). Nothing when the surface cannot be had.
SDL_Surface* WindowFrontEnd::draw_on_surface() {
  SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888) return nullptr;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const Placement p = placement_in(surface->w, surface->h, texture_height_);
  if (p.w <= 0 || p.h <= 0 || frame_height_ != texture_height_) return surface;
  if (p.w == kScreenWidth && p.h == frame_height_) {
    convert_frame(surface, p.x, p.y);
    return surface;
  }
  if (picture_ == nullptr) {
    picture_ =
        SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, frame_height_, 32, SDL_PIXELFORMAT_RGB888);
    if (picture_ == nullptr) return surface;
  }
  convert_frame(picture_, 0, 0);
  SDL_Rect rect = rect_of(p);
  if (p.whole) {
    SDL_BlitScaled(picture_, nullptr, surface, &rect);
  } else {
    SDL_SoftStretchLinear(picture_, nullptr, surface, &rect);
  }
  return surface;
}

void WindowFrontEnd::present() {
  if (on_surface_) {
    if (draw_on_surface() != nullptr) SDL_UpdateWindowSurface(window_);
    return;
  }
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

void WindowFrontEnd::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0U : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  present();
}

void WindowFrontEnd::capture(Capture capture) {
  // The drag goes on when the pointer leaves the window.
  if (capture == Capture::kStart) SDL_CaptureMouse(SDL_TRUE);
  if (capture == Capture::kRelease) SDL_CaptureMouse(SDL_FALSE);
}

// The button of an event, nothing for one that makes no gesture.
std::optional<PointerButton> button_of(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return PointerButton::kLeft;
    case SDL_BUTTON_RIGHT:
      return PointerButton::kRight;
    case SDL_BUTTON_MIDDLE:
      return PointerButton::kMiddle;
    default:
      return std::nullopt;
  }
}

void WindowFrontEnd::handle_mouse(const SDL_Event& event) {
  GestureStep step;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (const auto button = button_of(event.button.button)) {
        step = gestures_.press(*button, screen_point(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      step = gestures_.move(screen_point(event.motion.x, event.motion.y),
                            (event.motion.state & SDL_BUTTON_LMASK) != 0,
                            (event.motion.state & (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) != 0);
      break;
    case SDL_MOUSEBUTTONUP:
      if (const auto button = button_of(event.button.button)) step = gestures_.release(*button);
      break;
    case SDL_MOUSEWHEEL: {
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      int window_x = 0;
      int window_y = 0;
      SDL_GetMouseState(&window_x, &window_y);
      step.action = wheel_action(notches, screen_point(window_x, window_y));
      break;
    }
    default:
      return;
  }
  if (step.action) push_pointer(*step.action);
  capture(step.capture);
}

void WindowFrontEnd::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      handle_mouse(event);
      break;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) {
        pending_.push_back(Input{{}, {}, event.drop.file});
        SDL_free(event.drop.file);
      }
      break;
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
      std::optional<KeyPress> press = key_press_of(event.key.keysym.sym);
      if (!press) break;
      press->alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      press->keypad_gives_text = press->key == WindowKey::kKeypad && keypad_gives_text(event);
      KeyAction action = key_action(*press);
      if (action.toggle_full_screen) toggle_full_screen();
      if (!action.key.empty()) push_key(std::move(action.key));
      break;
    }
    default:
      break;
  }
}

Input WindowFrontEnd::read_input() {
  Input esc{std::string(1, kEscKey), {}, {}};
  if (window_ == nullptr) return closed_by_user_ ? esc : Input{};
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  // Once the user has closed the window every key is ESC, so that whatever waits ends the run.
  if (closed_by_user_) return esc;
  if (pending_.empty()) return {};
  Input input = std::move(pending_.front());
  pending_.pop_front();
  return input;
}

std::string WindowFrontEnd::read_key() {
  // What the pointer did while only a key will do does nothing.
  for (;;) {
    Input input = read_input();
    if (!input.key.empty() || (!input.pointer && input.dropped_file.empty())) return input.key;
  }
}

Input WindowFrontEnd::wait_input(const Screen& screen) {
  show(screen);
  // No window, no keyboard: nothing will ever come, so the wait ends as ESC.
  if (window_ == nullptr) return Input{std::string(1, kEscKey), {}, {}};
  for (;;) {
    Input input = read_input();
    if (!input.key.empty() || input.pointer || !input.dropped_file.empty()) return input;
    const auto now = DeckWatch::Clock::now();
    if (!title_note_.empty() && now >= note_until_) {
      title_note_.clear();
      show_title();
    }
    if (deck_watch_.changed(now)) return Input{{}, {}, {}, true};
    // A short sleep between polls, not SDL_WaitEventTimeout: while that waits, SDL's X11 driver
    // wakes itself by sending an event to the window over a second connection, and a key that
    // closes the window can race that event to the server, which ends the process on BadWindow.
    SDL_Delay(kWaitSliceMs);
  }
}

std::string WindowFrontEnd::wait_key(const Screen& screen) {
  for (;;) {
    Input input = wait_input(screen);
    if (!input.key.empty()) return input.key;
  }
}

void WindowFrontEnd::set_title(const std::string& title) {
  settings_.title = title;
  show_title();
}

void WindowFrontEnd::show_error(const std::string& title, const std::string& text) {
  if (window_ == nullptr) return;
  // Over the window where its system can; else by any means SDL has (on X11 its own box needs
  // the server's core fonts, and zenity stands in where it is installed). With none, standard
  // error holds the message.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_) != 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
  }
  // The box took the pointer: a button held when it opened is no longer held.
  gestures_.reset();
  SDL_CaptureMouse(SDL_FALSE);
  present();
}

// The renderer's blended fill of white at alpha 112 over a 32-bit RGB surface, as SDL computes it:
// the colour taken times alpha, then each channel kept for the rest, truncating, the fourth byte
// cleared.
void flash_surface(SDL_Surface* surface) {
  constexpr unsigned kAlpha = 112;
  constexpr unsigned kKept = 255 - kAlpha;
  constexpr unsigned kWhite = 255 * kAlpha / 255;
  auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    auto* pixel = reinterpret_cast<Uint32*>(bytes + static_cast<std::size_t>(y) *
                                                        static_cast<std::size_t>(surface->pitch));
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 value = pixel[x];
      const Uint32 r = kKept * ((value >> 16U) & 0xFFU) / 255 + kWhite;
      const Uint32 g = kKept * ((value >> 8U) & 0xFFU) / 255 + kWhite;
      const Uint32 b = kKept * (value & 0xFFU) / 255 + kWhite;
      pixel[x] = (r << 16U) | (g << 8U) | b;
    }
  }
}

void WindowFrontEnd::beep() {
  if (on_surface_) {
    if (SDL_Surface* surface = draw_on_surface()) {
      flash_surface(surface);
      SDL_UpdateWindowSurface(window_);
      SDL_Delay(kFlashMs);
      present();
      SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    }
    return;
  }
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
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  picture_ = nullptr;
  on_surface_ = false;
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texture_height_ = 0;
  pending_.clear();
  gestures_.reset();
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

extern "C" __attribute__((visibility("default"))) console::FrontEnd* necview_window_front_end(
    const console::WindowSettings* settings) {
  return console::make_window_front_end(*settings).release();
}
