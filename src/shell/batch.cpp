#include "shell/batch.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "check/deck_check.h"
#include "check/listing.h"
#include "console/drawing_record.h"
#include "console/png_writer.h"
#include "console/replacing_file.h"
#include "console/script_front_end.h"
#include "console/text_file.h"
#include "deck/deck_comment.h"
#include "output/booklet_page.h"
#include "output/picture_file.h"
#include "output/svg_picture.h"
#include "shell/report.h"
#include "shell/structure_cycle.h"
#include "shell/web_page_file.h"
#include "viewer/finding_marks.h"
#include "viewer/screen_layout.h"
#include "viewer/view_loop.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPageName = "index.html";

struct DeckToDraw {
  std::string path;     // as given, or the folder and the file name
  std::string name;     // the file name
  std::string refusal;  // set when the deck cannot even be looked for (an unreadable folder)
};

bool is_deck_name(const fs::path& name) {
  const std::string extension = name.extension().string();
  // Models of the MININEC modeller open like decks, in any case of their extension.
  std::string lower = extension;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".nec" || extension == ".NEC" || lower == ".maa";
}

// A folder's decks in name order; its subfolders are not looked into.
void add_folder(const std::string& folder, std::vector<DeckToDraw>& decks, const ProgramInfo& info,
                std::ostream& err) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    if (it->is_regular_file(kind_error) && is_deck_name(it->path().filename())) {
      names.push_back(it->path().filename().string());
    }
  }
  if (error) {
    const std::string why =
        info.name + ": cannot read folder " + printable(folder) + ": " + error.message();
    decks.push_back({folder, fs::path(folder).filename().string(), why});
    return;
  }
  if (names.empty()) {
    err << info.name << ": no decks (*.nec, *.NEC) in folder " << printable(folder) << '\n';
    return;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    decks.push_back({(fs::path(folder) / name).string(), name, {}});
}

std::vector<DeckToDraw> decks_of(const std::vector<std::string>& arguments, const ProgramInfo& info,
                                 std::ostream& err) {
  std::vector<DeckToDraw> decks;
  for (const std::string& argument : arguments) {
    std::error_code error;
    if (fs::is_directory(argument, error)) {
      add_folder(argument, decks, info, err);
    } else {
      decks.push_back({argument, fs::path(argument).filename().string(), {}});
    }
  }
  return decks;
}

// The name the deck's pictures start with: its file name without the extension, made unique
// among the decks of the batch (a.nec and a.NEC, or two folders' yagi.nec) with ~2, ~3 ...
std::string picture_stem(const std::string& name, std::set<std::string>& taken) {
  const std::string stem = fs::path(name).stem().string();
  std::string candidate = stem;
  for (int k = 2; !taken.insert(candidate).second; ++k) candidate = stem + "~" + std::to_string(k);
  return candidate;
}

// The unit of the extent: metres, unless the reading showed the deck in its own unit, leaving a
// GS scale unapplied.
std::string unit_of(const deck::CardNotes& notes) {
  for (const deck::CardNote& note : notes.notes) {
    if (note.kind == deck::CardNoteKind::kGsScale) {
      return "deck units (GS " + printable(note.text) + " not applied)";
    }
  }
  return "m";
}

// The check's rows of the structure shown, as --check lists them, its header first, for the page.
std::vector<std::string> findings_of(const std::vector<check::Finding>& findings) {
  std::vector<std::string> rows{check::kListingHeader};
  for (const check::Finding& finding : findings) rows.push_back(check::listing_row(finding));
  return rows;
}

output::BookletPicture facts_of(const geometry::WireTable& table, bool mirrored, int structure,
                                std::string file) {
  output::BookletPicture picture;
  picture.structure = structure;
  picture.file = std::move(file);
  picture.wire_count = table.wire_count;
  // The deck's own values, as the listing shows them: X back from the mirror step.
  const float x_sign = mirrored ? -1.0F : 1.0F;
  const auto take = [&picture](const std::array<float, 3>& end) {
    for (std::size_t axis = 0; axis < end.size(); ++axis) {
      picture.low[axis] = std::min(picture.low[axis], end[axis]);
      picture.high[axis] = std::max(picture.high[axis], end[axis]);
    }
  };
  if (table.wire_count >= 1) {
    const geometry::Wire& first = table.wires[1];
    picture.low = picture.high = {x_sign * first.x1, first.y1, first.z1};
  }
  for (int i = 1; i <= table.wire_count; ++i) {
    const geometry::Wire& w = table.wires[static_cast<std::size_t>(i)];
    take({x_sign * w.x1, w.y1, w.z1});
    take({x_sign * w.x2, w.y2, w.z2});
  }
  return picture;
}

// The count of decks done, rewritten in place on a terminal; messages clear it first.
class Progress {
 public:
  Progress(std::ostream& err, bool on, std::size_t total) : err_(err), on_(on), total_(total) {}

  void show(std::size_t done) {
    if (!on_) return;
    err_ << '\r' << done << '/' << total_ << " decks" << std::flush;
    shown_ = true;
  }
  // Before a message: the line is emptied so that the message starts at its left.
  std::ostream& message() {
    if (shown_) err_ << "\r\033[K";
    shown_ = false;
    return err_;
  }
  void finish() {
    if (shown_) err_ << '\n' << std::flush;
    shown_ = false;
  }

 private:
  std::ostream& err_;
  bool on_;
  std::size_t total_;
  bool shown_ = false;
};

// What one headless run of a deck left: its status, its messages, and the state and screen.
struct StructureRun {
  ExitStatus status = ExitStatus::kOk;
  std::string messages;
  std::unique_ptr<ProgramState> state;
  console::Console console;
  console::DrawingRecord record;  // with --svg
  std::optional<std::vector<check::Finding>> checked;

  // The check's findings of the structure, checked once for the marks, the rows and the page.
  const std::vector<check::Finding>& findings() {
    if (!checked) {
      checked = check::check_structure(state->table, state->card_notes, state->check_settings);
    }
    return *checked;
  }
};

// --check: the places of the structure's findings ringed on the picture, as J rings them.
void mark_findings(StructureRun& run) {
  const ProgramState& state = *run.state;
  const viewer::ViewState& view = state.session.view;
  viewer::draw_finding_marks(run.console.screen, viewer::projection_of(view.phi, view.theta),
                             state.table, run.findings());
}

void run_structure(StructureRun& run, const Options& options, const ProgramInfo& info,
                   const std::string& path, int structure) {
  run.state = make_program_state(options, info);
  run.state->deck_name = path;
  run.state->check_settings.frequency_mhz = options.frequency_mhz;
  std::ostringstream messages;
  if (const auto failure = open_deck_file(*run.state, path)) {
    run.status = report_platform_failure(messages, info.name, *failure);
    run.messages = messages.str();
    return;
  }
  console::KeyScript keys;
  keys.keys.assign(static_cast<std::size_t>(structure - 1),
                   console::extended_key(console::scan::kHome));
  if (options.keys)
    keys.keys.insert(keys.keys.end(), options.keys->keys.begin(), options.keys->keys.end());
  console::ScriptFrontEnd front(std::move(keys), options.display);
  run.console.front = &front;
  if (options.svg_beside) run.console.screen.record = &run.record;
  try {
    run.status = run_display(*run.state, run.console, info, messages);
  } catch (const std::bad_alloc&) {
    // A deck too large for the memory there is fails alone; the batch goes on to the next.
    messages << info.name << ": " << printable(path)
             << ": not enough memory to read and draw the deck\n";
    run.status = ExitStatus::kDeckError;
  }
  if (options.check && run.status == ExitStatus::kOk && run.state->picture_drawn) {
    mark_findings(run);
  }
  run.console.front = nullptr;
  run.messages = messages.str();
}

// The comment a deck opens with, as deck::first_comment reads it from the whole file, from the
// deck's first few kilobytes where their whole lines hold it, as they nearly always do (comment
// cards come first): the batch reads every deck again to draw it, and the comment need not
// cost a reading of the whole file besides.
std::string deck_comment(const std::string& path) {
  constexpr std::size_t kHead = 4096;
  std::string head(kHead, '\0');
  std::size_t got = 0;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return {};
  while (got < kHead) {
    const ssize_t n = ::read(descriptor, head.data() + got, kHead - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) got = kHead + 1;  // unread: the whole file is read below, as it always was
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(descriptor);
  if (got < kHead) {
    // The whole file.
    head.resize(got);
    console::TextFile file;
    file.open_bytes(std::move(head));
    return deck::first_comment(file);
  }
  if (got == kHead) {
    const std::size_t last_line_end = head.rfind('\n');
    if (last_line_end != std::string::npos) {
      head.resize(last_line_end + 1);
      console::TextFile file;
      file.open_bytes(std::move(head));
      // A comment found in whole lines is the one the whole file gives; none found may lie
      // beyond them.
      std::string comment = deck::first_comment(file);
      if (!comment.empty()) return comment;
    }
  }
  console::TextFile file;
  return file.open(path) ? deck::first_comment(file) : std::string{};
}

std::string without_blank_lines_around(const std::string& text) {
  const auto first = text.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of('\n');
  return text.substr(first, last - first + 1);
}

// What drawing one deck came to: its section of the page, or what ends the whole batch.
struct DeckDrawn {
  output::BookletDeck deck;
  std::optional<ExitStatus> batch_end;
  std::string end_message;
  std::string engine_messages;  // of runs whose engine gave no results
};

DeckDrawn draw_deck(const DeckToDraw& to_draw, const std::string& stem, const Options& options,
                    const ProgramInfo& info, const fs::path& folder) {
  DeckDrawn drawn;
  output::BookletDeck& deck = drawn.deck;
  deck.name = to_draw.name;
  deck.path = to_draw.path;
  deck.refusal = to_draw.refusal;
  if (!deck.refusal.empty()) return drawn;
  deck.comment = deck_comment(to_draw.path);
  for (int n = 1;; ++n) {
    StructureRun run;
    run_structure(run, options, info, to_draw.path, n);
    if (run.status == ExitStatus::kNoGraphics || run.state->session.output_failure.has_value()) {
      // No deck can be drawn, or the key script's own output failed: the batch ends.
      drawn.batch_end = run.status;
      drawn.end_message = without_blank_lines_around(run.messages) + "\n";
      return drawn;
    }
    // The engine's failure is written on the picture, and said once the batch is done.
    if (run.status == ExitStatus::kEngineFailure) {
      drawn.engine_messages += run.messages;
    } else if (run.status != ExitStatus::kOk) {
      deck.refusal = without_blank_lines_around(run.messages);
      return drawn;
    }
    std::string file_name = stem + "-" + std::to_string(n) + ".png";
    std::string svg_name;
    try {
      // Written whole or not at all, as a screenshot is; named as the picture it is.
      if (auto failure = console::write_png(run.console.screen, (folder / file_name).string(),
                                            saved_part(run.console.screen, options.crop))) {
        failure->operation = output::kSavePicture;
        std::ostringstream message;
        drawn.batch_end = report_platform_failure(message, info.name, *failure);
        drawn.end_message = message.str();
        return drawn;
      }
      if (options.svg_beside) {
        svg_name = stem + "-" + std::to_string(n) + ".svg";
        if (auto failure =
                output::write_svg(run.console.screen, run.record, (folder / svg_name).string())) {
          std::ostringstream message;
          drawn.batch_end = report_platform_failure(message, info.name, *failure);
          drawn.end_message = message.str();
          return drawn;
        }
      }
      output::BookletPicture facts =
          facts_of(run.state->table, run.state->mirror == Mirror::kX, n, file_name);
      facts.unit = unit_of(run.state->card_notes);
      if (options.check) facts.findings = findings_of(run.findings());
      facts.page = stem + "-" + std::to_string(n) + ".html";
      const WebPageOrigin origin{deck.name,     deck.path,
                                 deck.comment,  kPageName,
                                 options.check, options.check ? &run.findings() : nullptr};
      if (auto failure = write_web_page(web_page_of(*run.state, info, origin, facts),
                                        (folder / facts.page).string())) {
        std::ostringstream message;
        drawn.batch_end = report_platform_failure(message, info.name, *failure);
        drawn.end_message = message.str();
        return drawn;
      }
      facts.svg_file = svg_name;
      deck.pictures.push_back(std::move(facts));
    } catch (const std::bad_alloc&) {
      // A structure read within the memory may not be drawn within it: the deck fails alone all
      // the same, and leaves none of the structure's files.
      std::error_code ignored;
      for (const std::string& name :
           {file_name, svg_name, stem + "-" + std::to_string(n) + ".html"}) {
        if (!name.empty()) fs::remove(folder / name, ignored);
      }
      deck.refusal = info.name + ": " + printable(to_draw.path) +
                     ": not enough memory to read and draw the deck";
      return drawn;
    }
    if (run.state->end_of_deck_flag) return drawn;
  }
}

// A key script that writes picture files or print jobs into the current folder or the printer
// device would have its runs race for them: such a batch draws one deck at a time.
bool script_writes_outside(const Options& options) {
  if (!options.keys) return false;
  for (const std::string& key : options.keys->keys) {
    if (viewer::writes_output(viewer::key_character(key))) return true;
  }
  return false;
}

std::size_t processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

// SIGINT, SIGTERM and SIGHUP end a batch as they end any program, once the pictures being
// written are removed: while the batch runs they are blocked in every thread and taken by a
// thread of its own, which removes the temporary files, then ends the process by the same
// signal. A signal the batch was started ignoring stays ignored (the system discards it). The
// thread sleeps until a signal comes or the batch is done, so that a batch ends as soon as its
// last page is written.
class EndingSignals {
 public:
  // Throws std::system_error when the watch cannot be set up; the signals are as they were.
  EndingSignals() {
    sigemptyset(&signals_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals_, signal);
    pthread_sigmask(SIG_BLOCK, &signals_, &before_);
    try {
      signal_fd_ = ::signalfd(-1, &signals_, SFD_CLOEXEC);
      if (signal_fd_ < 0) throw std::system_error(errno, std::generic_category());
      done_fd_ = ::eventfd(0, EFD_CLOEXEC);
      if (done_fd_ < 0) throw std::system_error(errno, std::generic_category());
      thread_ = std::thread([this] { watch(); });
    } catch (...) {
      close_descriptors();
      pthread_sigmask(SIG_SETMASK, &before_, nullptr);
      throw;
    }
  }
  ~EndingSignals() {
    const std::uint64_t one = 1;
    while (::write(done_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    close_descriptors();
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  void watch() {
    for (;;) {
      std::array<pollfd, 2> watched{{{signal_fd_, POLLIN, 0}, {done_fd_, POLLIN, 0}}};
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[1].revents != 0) return;
      signalfd_siginfo info{};
      if (::read(signal_fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
      const int signal = static_cast<int>(info.ssi_signo);
      console::remove_temporaries_for_good();
      std::signal(signal, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      std::raise(signal);
      std::_Exit(128 + signal);  // not reached: the signal's own action ends the process
    }
  }
  void close_descriptors() {
    if (signal_fd_ >= 0) ::close(signal_fd_);
    if (done_fd_ >= 0) ::close(done_fd_);
    signal_fd_ = done_fd_ = -1;
  }

  sigset_t signals_{};
  sigset_t before_{};
  int signal_fd_ = -1;
  int done_fd_ = -1;  // written once the batch is done
  std::thread thread_;
};

// Decks drawn by several workers at once, each with a run state of its own; the results are
// taken up in deck order, so that the page, the messages and the progress read as if the decks
// had been drawn one after the other. Once a deck ends the batch, no further deck is started.
class Workers {
 public:
  Workers(std::size_t decks, std::size_t count, std::function<DeckDrawn(std::size_t)> draw)
      : draw_(std::move(draw)), results_(decks) {
    for (std::size_t i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error& error) {
        // The workers started end after the deck each has begun; the batch ends with the
        // failure.
        stop();
        start_failure_ = console::PlatformFailure{
            "start batch worker", std::to_string(i + 1) + " of " + std::to_string(count),
            error.code().message()};
        break;
      }
    }
  }
  // Why a worker could not be started; the batch cannot go on then.
  const std::optional<console::PlatformFailure>& start_failure() const { return start_failure_; }
  ~Workers() {
    stop();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  DeckDrawn take(std::size_t index) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return results_[index].has_value(); });
    return std::move(*results_[index]);
  }
  void stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }

 private:
  void work() {
    for (;;) {
      std::size_t index = 0;
      {
        const std::lock_guard lock(mutex_);
        if (stopped_ || next_ == results_.size()) return;
        index = next_++;
      }
      DeckDrawn drawn = draw_(index);
      {
        const std::lock_guard lock(mutex_);
        if (drawn.batch_end) stopped_ = true;
        results_[index] = std::move(drawn);
      }
      done_.notify_all();
    }
  }

  std::function<DeckDrawn(std::size_t)> draw_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::optional<DeckDrawn>> results_;
  std::size_t next_ = 0;
  bool stopped_ = false;
  std::optional<console::PlatformFailure> start_failure_;
  std::vector<std::thread> threads_;  // last: the workers start once the rest is set up
};

// When the booklet was made, in UTC; SOURCE_DATE_EPOCH, where it is set to a count of seconds,
// stands for the clock, so that a booklet can be made again byte for byte.
std::string date_of_making() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    long long seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    const auto [ptr, ec] = std::from_chars(epoch, end, seconds);
    if (ec == std::errc() && ptr == end && *epoch != '\0') now = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  if (::gmtime_r(&now, &utc) == nullptr) return {};
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M UTC", &utc);
  return {text.data(), length};
}

}  // namespace

ExitStatus run_batch(const Options& options, const ProgramInfo& info, std::ostream& err,
                     bool progress_wanted, const std::string& run) {
  const fs::path folder(options.batch);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) {
    return report_platform_failure(
        err, info.name,
        {"make folder", options.batch, error ? error.message() : std::strerror(ENOTDIR)});
  }

  // Each structure's screen, deck and page are memory of a few hundred kilobytes asked for and
  // given back: kept in the heap once asked for, the next structure takes the same pages again
  // instead of the system mapping, zeroing and unmapping fresh ones each time.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);

  const std::vector<DeckToDraw> decks = decks_of(options.arguments, info, err);
  std::vector<std::string> stems;
  stems.reserve(decks.size());
  std::set<std::string> taken_stems;
  for (const DeckToDraw& deck : decks) stems.push_back(picture_stem(deck.name, taken_stems));

  std::size_t jobs =
      options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : processors_available();
  if (script_writes_outside(options)) jobs = 1;
  jobs = std::min(jobs, decks.size());

  std::optional<EndingSignals> ending_signals;
  try {
    ending_signals.emplace();
  } catch (const std::system_error& failure) {
    return report_platform_failure(err, info.name,
                                   {"start batch", "signal watch", failure.code().message()});
  }
  Progress progress(err, progress_wanted, decks.size());
  progress.show(0);
  std::vector<output::BookletDeck> booklet;
  bool refused = false;
  bool engine_failed = false;
  std::size_t refused_decks = 0;
  {
    Workers workers(decks.size(), jobs, [&](std::size_t d) {
      return draw_deck(decks[d], stems[d], options, info, folder);
    });
    if (const auto& failure = workers.start_failure()) {
      std::ostream& message = progress.message();
      report_platform_failure(message, info.name, *failure);
      message << "Fewer workers (--jobs) may start.\n";
      return ExitStatus::kPlatformFailure;
    }
    for (std::size_t d = 0; d < decks.size(); ++d) {
      DeckDrawn drawn = workers.take(d);
      if (drawn.batch_end) {
        workers.stop();
        progress.message() << drawn.end_message;
        return *drawn.batch_end;
      }
      output::BookletDeck& deck = drawn.deck;
      if (!drawn.engine_messages.empty()) {
        engine_failed = true;
        progress.message() << drawn.engine_messages;
      }
      if (!deck.refusal.empty()) {
        refused = true;
        ++refused_decks;
        progress.message() << info.name << ": " << printable(deck.path) << ":\n"
                           << deck.refusal << '\n';
      }
      booklet.push_back(std::move(deck));
      progress.show(d + 1);
    }
  }
  progress.finish();

  output::BookletLayout layout;
  layout.title = info.name + " booklet";
  layout.picture_height = options.display == console::DisplayOffer::kEga ? 350 : 480;
  if (options.crop) {
    const console::PixelRect area =
        viewer::picture_area(viewer::mode_values_of(options.display == console::DisplayOffer::kEga
                                                        ? console::ScreenMode::kEga
                                                        : console::ScreenMode::kVga)
                                 .frame_bottom);
    layout.picture_width = area.x2 - area.x1 + 1;
    layout.picture_height = area.y2 - area.y1 + 1;
  }
  layout.run = run;
  layout.date = date_of_making();
  const std::string page = output::booklet_page(layout, booklet);
  console::ReplacingFile page_file((folder / kPageName).string());
  page_file.write(page.data(), page.size());
  if (const int error_number = page_file.commit(); error_number != 0) {
    return report_platform_failure(
        err, info.name,
        {"write booklet page", page_file.final_name(), std::strerror(error_number)});
  }
  err << info.name << ": booklet written to " << printable((folder / kPageName).string()) << " ("
      << decks.size() << (decks.size() == 1 ? " deck" : " decks");
  if (refused_decks > 0) err << ", " << refused_decks << " refused";
  err << ")\n";
  if (refused) return ExitStatus::kDeckError;
  return engine_failed ? ExitStatus::kEngineFailure : ExitStatus::kOk;
}

ExitStatus run_html_page(const Options& options, const ProgramInfo& info, std::ostream& err) {
  StructureRun run;
  run_structure(run, options, info, options.deck_name, 1);
  err << run.messages;
  if (run.status != ExitStatus::kOk) return run.status;
  const std::string name = fs::path(options.deck_name).filename().string();
  WebPageOrigin origin{name, options.deck_name, {},
                       {},   options.check,     options.check ? &run.findings() : nullptr};
  origin.comment = deck_comment(options.deck_name);
  output::BookletPicture facts = facts_of(run.state->table, run.state->mirror == Mirror::kX, 1, {});
  facts.unit = unit_of(run.state->card_notes);
  if (auto failure = write_web_page(web_page_of(*run.state, info, origin, facts), options.html)) {
    return report_platform_failure(err, info.name, *failure);
  }
  if (!options.screenshot.empty()) {
    if (auto failure = console::write_png(run.console.screen, options.screenshot)) {
      return report_platform_failure(err, info.name, *failure);
    }
  }
  return ExitStatus::kOk;
}

}  // namespace shell
