#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/output_descriptor.h"
#include "console/png_writer.h"
#include "console/replacing_file.h"
#include "scratch_folder.h"

namespace console {
namespace {

namespace fs = std::filesystem;

std::string content_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The size is asked for first and the text is read in one go; file_size throws if the file is
  // missing, which fails the test.
  std::string text(static_cast<std::size_t>(fs::file_size(path)), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The files in the folder: a temporary file left behind shows here.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no particular order, so they are sorted to be
  // comparable with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A file-size limit for the test's own process, lifted again when the test ends; SIGXFSZ is
// ignored meanwhile, as the programs ignore it, so that a write past it fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. A process without privileges could not raise the hard limit
    // again, and the destructor would then fail to restore it.
    const rlimit limit{bytes, before_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back before the signal handler does, so there is no moment at which a write
  // past the small limit could end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  // A copy would restore the limit and the handler a second time, possibly while another object
  // still relies on them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*previous_handler_)(int) = nullptr;
};

// Whether the system makes unnamed files in the folder and can name them, as the unnamed
// temporaries need.
bool unnamed_files_in(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return ::access("/proc/self/fd", X_OK) == 0;
}

// Each test with the unnamed temporary files most systems give, and with the named ones of the
// others.
class ReplacingFiles : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { use_unnamed_temporaries(GetParam()); }
  void TearDown() override { use_unnamed_temporaries(true); }
};

INSTANTIATE_TEST_SUITE_P(BothTemporaries, ReplacingFiles, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? "Unnamed" : "Named";
                         });

TEST_P(ReplacingFiles, TakesItsNameOnlyWhenCommitted) {
  ScratchFolder folder;
  const std::string name = folder.file("picture.bin");
  put(name, "earlier");
  const bool unnamed = GetParam() && unnamed_files_in(folder.path());
  {
    ReplacingFile file(name);
    file.write("new bytes", 9);
    // Until the commit the earlier file stands, and the new bytes lie beside it, unseen where
    // the file has no name.
    EXPECT_EQ(content_of(name), "earlier");
    EXPECT_EQ(names_in(folder.path()).size(), unnamed ? 1U : 2U);
    EXPECT_EQ(file.commit(), 0);
  }
  EXPECT_EQ(content_of(name), "new bytes");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"picture.bin"});
}

TEST_P(ReplacingFiles, AFailedOrAbandonedWriteKeepsTheEarlierFileAndLeavesNothing) {
  ScratchFolder folder;
  const std::string name = folder.file("picture.bin");
  put(name, "earlier");
  {
    ReplacingFile abandoned(name);
    abandoned.write("half", 4);
  }
  {
    ReplacingFile failed(name);
    failed.write("half", 4);
    failed.fail(ENOSPC);
    failed.write("more", 4);
    EXPECT_EQ(failed.commit(), ENOSPC);
  }
  {
    const FileSizeLimit limit(64);
    ReplacingFile too_large(name);
    const std::string bytes(100, 'x');
    too_large.write(bytes.data(), bytes.size());
    EXPECT_EQ(too_large.commit(), EFBIG);
  }
  EXPECT_EQ(content_of(name), "earlier");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"picture.bin"});
}

TEST_P(ReplacingFiles, ALinkIsReplacedAndItsTargetLeftAlone) {
  ScratchFolder folder;
  const std::string target = folder.file("target.txt");
  const std::string link = folder.file("shot.png");
  put(target, "the target");
  fs::create_symlink(target, link);
  for (const SpecialFiles special : {SpecialFiles::kReplace, SpecialFiles::kWriteInto}) {
    ReplacingFile file(link, special);
    file.write("picture", 7);
    EXPECT_EQ(file.commit(), 0);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(content_of(link), "picture");
    EXPECT_EQ(content_of(target), "the target");
    fs::remove(link);
    fs::create_symlink(target, link);
  }
}

TEST_P(ReplacingFiles, ASpecialFileIsWrittenIntoWhenAskedAndReplacedOtherwise) {
  ScratchFolder folder;
  const std::string fifo = folder.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    // Written into: the bytes come out of the pipe, which is still a pipe afterwards.
    const int read_end = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(read_end, 0);
    ReplacingFile file(fifo, SpecialFiles::kWriteInto);
    file.write("bytes", 5);
    EXPECT_EQ(file.commit(), 0);
    char got[8] = {};
    EXPECT_EQ(::read(read_end, got, sizeof got), 5);
    EXPECT_EQ(std::string(got, 5), "bytes");
    ::close(read_end);
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
  {
    ReplacingFile file(fifo, SpecialFiles::kReplace);
    file.write("bytes", 5);
    EXPECT_EQ(file.commit(), 0);
    EXPECT_TRUE(fs::is_regular_file(fifo));
  }
}

TEST_P(ReplacingFiles, ANameThatIsAFolderFailsAndLeavesNothingInIt) {
  ScratchFolder folder;
  const std::string name = folder.file("shots");
  fs::create_directory(name);
  ReplacingFile file(name);
  file.write("x", 1);
  EXPECT_NE(file.commit(), 0);
  EXPECT_TRUE(fs::is_directory(name));
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"shots"});
}

TEST(ScreenshotFile, AFailedScreenshotKeepsTheEarlierPicture) {
  ScratchFolder folder;
  const std::string name = folder.file("shot.png");
  put(name, "earlier picture");
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  {
    // The limit of 256 bytes is smaller than the picture file. It is lifted at the end of this
    // block, so the same call can succeed afterwards.
    const FileSizeLimit limit(256);
    const auto failure = write_png(screen, name);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->reason, "File too large");
  }
  EXPECT_EQ(content_of(name), "earlier picture");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"shot.png"});
  const auto failure = write_png(screen, name);
  ASSERT_FALSE(failure) << failure->reason;
  // A PNG file starts with a byte that is not text, followed by the letters PNG.
  EXPECT_EQ(content_of(name).substr(1, 3), "PNG");
}

// Standard output over a descriptor: a full device and a pipe without a reader are seen, with
// the system's reason, by the time the stream is flushed.
TEST(OutputDescriptor, KeepsTheReasonOfTheFirstFailedWrite) {
  // By default SIGPIPE would end the test process at the write to the pipe without a reader;
  // ignored, the write fails with EPIPE instead.
  std::signal(SIGPIPE, SIG_IGN);
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  ScratchFolder folder;
  const int file = ::open(folder.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  struct Case {
    int descriptor;
    int error_number;
  };
  // The ordinary file is the counter-check: the same steps must leave no error and a stream that
  // is still good.
  for (const Case& c : {Case{full, ENOSPC}, Case{pipe_ends[1], EPIPE}, Case{file, 0}}) {
    SCOPED_TRACE(c.error_number);
    OutputDescriptor buffer(c.descriptor);
    std::ostream out(&buffer);
    out << "a line\n";
    EXPECT_EQ(write_error_of(out), 0);  // still in the buffer
    // The flush forces the bytes out, so an error cannot stay hidden in the buffer past this line.
    out << std::string(200000, 'x') << std::flush;
    EXPECT_EQ(buffer.error_number(), c.error_number);
    EXPECT_EQ(write_error_of(out), c.error_number);
    EXPECT_EQ(out.good(), c.error_number == 0);
  }
  // The short line and the long run arrive whole and in order, 200007 bytes together.
  EXPECT_EQ(content_of(folder.file("out.txt")), "a line\n" + std::string(200000, 'x'));
  ::close(full);
  ::close(pipe_ends[1]);
  ::close(file);
}

// Pieces smaller than the buffer, as large as it and larger go out in the order given, whatever
// was held before them.
TEST(OutputDescriptor, PiecesOfEverySizeComeOutInOrder) {
  constexpr std::size_t kBuffer = std::size_t{64} * 1024;
  ScratchFolder folder;
  const std::string name = folder.file("pieces.txt");
  const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  std::string expected;
  {
    OutputDescriptor buffer(file);
    std::ostream out(&buffer);
    const std::size_t sizes[] = {0,           1,  kBuffer - 1, kBuffer, 5, kBuffer + 1, 3 * kBuffer,
                                 kBuffer - 5, 10, kBuffer,     kBuffer};
    char letter = 'a';
    for (const std::size_t size : sizes) {
      std::string piece(size, letter++);
      if (!piece.empty()) piece.back() = '\n';
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      expected += piece;
      EXPECT_TRUE(out.good());
    }
    out << "end\n" << std::flush;
    expected += "end\n";
  }
  ::close(file);
  EXPECT_EQ(content_of(name), expected);
}

}  // namespace
}  // namespace console
