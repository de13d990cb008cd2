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
// Both modes fill a 4:3 monitor: the 640 x 350 picture with pixels taller than wide.
constexpr int kShownHeight = 480;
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

// Where the screen goes in the window's drawing area: the largest 4:3 rectangle that fits,
// centred. Nearest-pixel scaling keeps the pixels sharp where every pixel becomes a whole
// number of pixels alike across and down; anything else is scaled smoothly.
struct Placement {
  SDL_Rect rect{0, 0, 0, 0};
  bool whole = true;
};

Placement placement_in(int width, int height, int screen_rows) {
  Placement p;
  if (width <= 0 || height <= 0 || screen_rows <= 0) return p;
  int w = width;
  int h = width * kShownHeight / kScreenWidth;
  if (h > height) {
    h = height;
    w = height * kScreenWidth / kShownHeight;
  }
  p.rect = SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
  p.whole = w % kScreenWidth == 0 && h % screen_rows == 0 && w / kScreenWidth == h / screen_rows;
  return p;
}

// The pointer's place on the screen and the button held; the drag is taken from there.
enum class Held { kNone, kLeft, kOther };

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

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

 private:
  bool start_video();
  bool open_window(int height);
  bool make_texture(int height);
  int zoom_for(int height) const;
  void upload();
  void draw_picture();
  void present();
  void handle(const SDL_Event& event);
  void handle_mouse(const SDL_Event& event);
  void push_key(std::string key) { pending_.push_back(Input{std::move(key), {}, {}}); }
  void push_pointer(const PointerAction& action);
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
  int texture_height_ = 0;
  // The picture last shown, kept so that the window can be painted again on its own.
  std::vector<std::uint8_t> frame_;
  int frame_height_ = 0;
  std::deque<Input> pending_;
  bool closed_by_user_ = false;
  std::string mode_failure_;
  Held held_ = Held::kNone;
  ScreenPoint pressed_at_;  // where the button went down
  ScreenPoint last_at_;     // where the last drag step ended
  bool dragged_ = false;    // the pointer has left the pixel it was pressed on
};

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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
  if (texture_ != nullptr && texture_height_ == height) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, height);
  texture_height_ = texture_ != nullptr ? height : 0;
  return texture_ != nullptr;
}

Placement WindowFrontEnd::placement() const {
  int width = 0;
  int height = 0;
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return {};
  return placement_in(width, height, texture_height_);
}

// The screen pixel under a point of the window, outside the screen when the point is on a border.
// Window points are counted in the desktop's units, which a high-density display draws with
// more pixels than that.
ScreenPoint WindowFrontEnd::screen_point(int window_x, int window_y) const {
  int window_w = 0;
  int window_h = 0;
  int output_w = 0;
  int output_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  const Placement p = placement();
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &output_w, &output_h) != 0 ||
      window_w <= 0 || window_h <= 0 || p.rect.w <= 0 || p.rect.h <= 0) {
    return {-1, -1};
  }
  const double x = (window_x + 0.5) * output_w / window_w - p.rect.x;
  const double y = (window_y + 0.5) * output_h / window_h - p.rect.y;
  return {static_cast<int>(std::floor(x * kScreenWidth / p.rect.w)),
          static_cast<int>(std::floor(y * texture_height_ / p.rect.h))};
}

bool WindowFrontEnd::open_window(int height) {
  const int zoom = zoom_for(kShownHeight);
  if (window_ == nullptr) {
    window_ =
        SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kScreenWidth * zoom, kShownHeight * zoom, SDL_WINDOW_RESIZABLE);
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
  if (texture_ == nullptr || p.rect.w <= 0 || p.rect.h <= 0) return;
  SDL_SetTextureScaleMode(texture_, p.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer_, texture_, nullptr, &p.rect);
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

void WindowFrontEnd::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0U : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  present();
}

// A drag step or wheel notch joins the one still waiting before it, so that a burst of motion is
// drawn once.
void WindowFrontEnd::push_pointer(const PointerAction& action) {
  using Kind = PointerAction::Kind;
  if (!pending_.empty() && pending_.back().pointer && pending_.back().pointer->kind == action.kind) {
    PointerAction& last = *pending_.back().pointer;
    if (action.kind == Kind::kDrag || action.kind == Kind::kRightDrag) {
      last.dx += action.dx;
      last.dy += action.dy;
      return;
    }
    if (action.kind == Kind::kWheel && last.at_point == action.at_point && last.x == action.x &&
        last.y == action.y) {
      last.notches += action.notches;
      return;
    }
  }
  pending_.push_back(Input{{}, action, {}});
}

// Buttons and motion become drags and clicks in screen pixels: a press and release on one
// screen pixel is a click; once the pointer leaves that pixel every step it moves is a drag.
void WindowFrontEnd::handle_mouse(const SDL_Event& event) {
  using Kind = PointerAction::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (held_ != Held::kNone) return;
      const Uint8 button = event.button.button;
      if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT && button != SDL_BUTTON_MIDDLE) {
        return;
      }
      held_ = button == SDL_BUTTON_LEFT ? Held::kLeft : Held::kOther;
      pressed_at_ = last_at_ = screen_point(event.button.x, event.button.y);
      dragged_ = false;
      // The drag goes on when the pointer leaves the window.
      SDL_CaptureMouse(SDL_TRUE);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (held_ == Held::kNone) return;
      // A release the window never saw (outside it, with no capture) ends the drag here.
      const Uint32 buttons = held_ == Held::kLeft ? SDL_BUTTON_LMASK
                                                  : (SDL_BUTTON_RMASK | SDL_BUTTON_MMASK);
      if ((event.motion.state & buttons) == 0) {
        held_ = Held::kNone;
        SDL_CaptureMouse(SDL_FALSE);
        return;
      }
      const ScreenPoint at = screen_point(event.motion.x, event.motion.y);
      if (at.x == last_at_.x && at.y == last_at_.y) return;
      PointerAction drag;
      drag.kind = held_ == Held::kLeft ? Kind::kDrag : Kind::kRightDrag;
      drag.dx = at.x - last_at_.x;
      drag.dy = at.y - last_at_.y;
      last_at_ = at;
      dragged_ = true;
      push_pointer(drag);
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      const Uint8 button = event.button.button;
      const bool left = button == SDL_BUTTON_LEFT;
      const bool other = button == SDL_BUTTON_RIGHT || button == SDL_BUTTON_MIDDLE;
      if ((held_ == Held::kLeft && !left) || (held_ == Held::kOther && !other) ||
          held_ == Held::kNone) {
        return;
      }
      if (held_ == Held::kLeft && !dragged_) {
        PointerAction click;
        click.kind = Kind::kClick;
        click.x = pressed_at_.x;
        click.y = pressed_at_.y;
        push_pointer(click);
      }
      held_ = Held::kNone;
      SDL_CaptureMouse(SDL_FALSE);
      return;
    }
    case SDL_MOUSEWHEEL: {
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (notches == 0) return;
      PointerAction wheel;
      wheel.kind = Kind::kWheel;
      wheel.notches = notches;
      // The picture zooms about the pixel under the pointer, as viewers do.
      int window_x = 0;
      int window_y = 0;
      SDL_GetMouseState(&window_x, &window_y);
      const ScreenPoint at = screen_point(window_x, window_y);
      wheel.x = at.x;
      wheel.y = at.y;
      wheel.at_point = true;
      push_pointer(wheel);
      return;
    }
    default:
      return;
  }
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
      const SDL_Keycode key = event.key.keysym.sym;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      switch (key) {
        case SDLK_ESCAPE:
          push_key(std::string(1, kEscKey));
          return;
        case SDLK_F11:
          toggle_full_screen();
          return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (alt) {
            toggle_full_screen();
          } else {
            push_key(std::string(1, kEnterKey));
          }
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

Input WindowFrontEnd::read_input() {
  const Input esc{std::string(1, kEscKey), {}, {}};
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
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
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
  held_ = Held::kNone;
  SDL_CaptureMouse(SDL_FALSE);
  present();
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
  held_ = Held::kNone;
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
