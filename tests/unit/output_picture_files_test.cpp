#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/palette.h"
#include "output/bmp_file.h"
#include "output/pcx_file.h"
#include "output/picture_file.h"
#include "scratch_folder.h"
#include "viewer/screen_layout.h"

namespace output {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kFrameBottom = 440;

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned u16(const Bytes& b, std::size_t at) {
  return unsigned{b.at(at)} | (unsigned{b.at(at + 1)} << 8U);
}
unsigned u32(const Bytes& b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16U); }

console::Screen screen_of_colour(std::uint8_t colour, console::ScreenMode mode) {
  console::Screen screen;
  screen.set_mode(mode);
  for (auto& p : screen.pixels()) p = colour;
  return screen;
}

// The standard table, as VGA mode reads it back at start-up.
viewer::PaletteTable standard_table() { return viewer::palette_table_of(console::read_palette()); }

Bytes scaled_colour_map() {
  Bytes map;
  for (const auto& colour : console::read_palette()) {
    for (const std::uint8_t level : {colour.red, colour.green, colour.blue}) {
      map.push_back(console::level_to_byte(level));
    }
  }
  return map;
}

class PictureFiles : public ::testing::Test {
 protected:
  Bytes pcx_of(const console::Screen& screen,
               const viewer::PaletteTable& table = standard_table()) {
    const std::string path = folder.file("RAVIRO.PCX");
    EXPECT_FALSE(pcx_save(screen, kFrameBottom, table, path));
    return read_bytes(path);
  }
  Bytes bmp_of(const console::Screen& screen, int frame_bottom = kFrameBottom) {
    const std::string path = folder.file("NEC00000.BMP");
    EXPECT_FALSE(bmp_save(screen, frame_bottom, path));
    return read_bytes(path);
  }
  // The run bytes of a PCX file: between the header and the palette trailer.
  static Bytes runs_of(const Bytes& pcx) { return Bytes(pcx.begin() + 128, pcx.end() - 769); }

  // The run bytes decoded back into the pixel sequence.
  static Bytes decoded(const Bytes& runs) {
    Bytes pixels;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i] >= 192) {
        pixels.insert(pixels.end(), runs[i] - 192U, runs.at(i + 1));
        ++i;
      } else {
        pixels.push_back(runs[i]);
      }
    }
    return pixels;
  }

  ScratchFolder folder;
};

TEST_F(PictureFiles, PcxHeaderAndPaletteTrailer) {
  const Bytes pcx = pcx_of(screen_of_colour(0, console::ScreenMode::kVga));
  ASSERT_GE(pcx.size(), 128U + 769U);
  struct Field {
    std::size_t offset;
    unsigned bytes;
    unsigned value;
  };
  const Field fields[] = {{0, 1, 10},  {1, 1, 5},   {2, 1, 1},    {3, 1, 8},    {4, 2, 0},
                          {6, 2, 0},   {8, 2, 520}, {10, 2, 430}, {12, 2, 640}, {14, 2, 480},
                          {64, 1, 19}, {65, 1, 1},  {66, 2, 521}, {68, 2, 1}};
  for (const Field& f : fields) {
    EXPECT_EQ(f.bytes == 1 ? pcx.at(f.offset) : u16(pcx, f.offset), f.value) << f.offset;
  }
  const Bytes map = scaled_colour_map();
  EXPECT_EQ(Bytes(pcx.begin() + 16, pcx.begin() + 64), map);
  EXPECT_EQ(Bytes(pcx.begin() + 70, pcx.begin() + 128), Bytes(58, 0));
  const auto trailer = pcx.end() - 769;
  EXPECT_EQ(*trailer, 12);
  EXPECT_EQ(Bytes(trailer + 1, trailer + 49), map);
  EXPECT_EQ(Bytes(trailer + 49, pcx.end()), Bytes(720, 0));
  EXPECT_EQ(map[std::size_t{3} * 9 + 2], 255);  // colour 9's blue level 63
  EXPECT_EQ(map[std::size_t{3} * 8], 85);       // colour 8's red level 21

  // An all-zero table gives all-zero colour maps.
  const Bytes dark = pcx_of(screen_of_colour(0, console::ScreenMode::kVga), viewer::PaletteTable{});
  EXPECT_EQ(Bytes(dark.begin() + 16, dark.begin() + 64), Bytes(48, 0));
  EXPECT_EQ(Bytes(dark.end() - 768, dark.end() - 720), Bytes(48, 0));
}

TEST_F(PictureFiles, PcxOfOneColourIsRunsOf63AndTheRest) {
  const Bytes runs = runs_of(pcx_of(screen_of_colour(7, console::ScreenMode::kVga)));
  // 521 x 431 = 224551 pixels: 3564 runs of 63 and one of 19, the rows running on into each other.
  ASSERT_EQ(runs.size(), 2U * (3564U + 1U));
  for (std::size_t i = 0; i + 2 < runs.size(); i += 2) {
    ASSERT_EQ(runs[i], 255) << i;
    ASSERT_EQ(runs[i + 1], 7) << i;
  }
  EXPECT_EQ(runs[runs.size() - 2], 192 + 19);
  EXPECT_EQ(runs.back(), 7);
}

TEST_F(PictureFiles, PcxRunsCutGreedilyAcrossRowEnds) {
  struct Span {
    int y;
    int x1;
    int x2;
    std::uint8_t colour;
  };
  struct Case {
    const char* name;
    std::vector<Span> spans;  // on colour 0
    Bytes start;              // the first run bytes
  };
  Bytes eight_runs_of_0;
  for (int i = 0; i < 8; ++i) eight_runs_of_0.insert(eight_runs_of_0.end(), {255, 0});
  Bytes across = eight_runs_of_0;
  across.insert(across.end(), {192 + 6, 0, 192 + 32, 2, 255, 0});
  const Case cases[] = {
      // 63 of the 64 as one run, the 64th alone as the next pixel differs.
      {"64 equal", {{10, 10, 73, 3}}, {255, 3, 3, 255, 0}},
      {"two equal, then another", {{10, 12, 12, 1}}, {194, 0, 1, 255, 0}},
      // Columns 520..530 of row 10 and 10..30 of row 11: 510 pixels of 0, then one run of 32.
      {"across the row end", {{10, 520, 530, 2}, {11, 10, 30, 2}}, across},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console::Screen screen = screen_of_colour(0, console::ScreenMode::kVga);
    for (const Span& span : c.spans) {
      for (int x = span.x1; x <= span.x2; ++x) screen.set_pixel(x, span.y, span.colour);
    }
    const Bytes runs = runs_of(pcx_of(screen));
    ASSERT_GE(runs.size(), c.start.size());
    EXPECT_EQ(Bytes(runs.begin(), runs.begin() + static_cast<long>(c.start.size())), c.start);
  }
}

TEST_F(PictureFiles, PcxDecodesToThePictureAreaAndReplacesAnEarlierFile) {
  // Runs of random lengths and colours, so that runs end at every kind of place.
  console::Screen screen = screen_of_colour(0, console::ScreenMode::kVga);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> length(1, 90);
  std::uniform_int_distribution<int> colour(0, 15);
  auto& pixels = screen.pixels();
  for (std::size_t i = 0; i < pixels.size();) {
    const auto n = static_cast<std::size_t>(length(random));
    const auto value = static_cast<std::uint8_t>(colour(random));
    for (std::size_t k = 0; k < n && i < pixels.size(); ++k) pixels[i++] = value;
  }
  {
    std::ofstream earlier(folder.file("RAVIRO.PCX"), std::ios::binary);
    earlier << std::string(400000, 'x');  // longer than any picture
  }
  const Bytes pcx = pcx_of(screen);
  Bytes area;
  for (int y = 10; y <= kFrameBottom; ++y) {
    for (int x = 10; x <= 530; ++x) area.push_back(screen.pixel(x, y));
  }
  EXPECT_EQ(decoded(runs_of(pcx)), area);
  EXPECT_EQ(pcx.at(128 + runs_of(pcx).size()), 12);  // the trailer follows the last run
}

TEST_F(PictureFiles, BmpLayout) {
  console::Screen screen = screen_of_colour(1, console::ScreenMode::kVga);
  screen.set_pixel(10, kFrameBottom, 4);
  screen.set_pixel(10, 10, 9);
  screen.set_pixel(530, 10, 14);
  const Bytes bmp = bmp_of(screen);
  ASSERT_EQ(bmp.size(), 1078U + 524U * 431U);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  struct Field {
    std::size_t offset;
    unsigned bytes;
    unsigned value;
  };
  const Field fields[] = {{2, 4, 1078 + 524 * 431},
                          {6, 4, 0},
                          {10, 4, 1078},
                          {14, 4, 40},
                          {18, 4, 521},
                          {22, 4, 431},
                          {26, 2, 1},
                          {28, 2, 8},
                          {30, 4, 0},
                          {34, 4, 524 * 431},
                          {38, 4, 0},
                          {42, 4, 0},
                          {46, 4, 0},
                          {50, 4, 0}};
  for (const Field& f : fields) {
    EXPECT_EQ(f.bytes == 2 ? u16(bmp, f.offset) : u32(bmp, f.offset), f.value) << f.offset;
  }
  // The colour table: blue, green, red, 0 for the display's 16 colours, then zeros.
  const auto& palette = console::read_palette();
  for (std::size_t i = 0; i < 16; ++i) {
    const Bytes entry(bmp.begin() + 54 + static_cast<long>(4 * i),
                      bmp.begin() + 58 + static_cast<long>(4 * i));
    EXPECT_EQ(entry, (Bytes{console::level_to_byte(palette[i].blue),
                            console::level_to_byte(palette[i].green),
                            console::level_to_byte(palette[i].red), 0}))
        << i;
  }
  EXPECT_EQ(Bytes(bmp.begin() + 54 + 36, bmp.begin() + 58 + 36), (Bytes{255, 85, 85, 0}));
  EXPECT_EQ(Bytes(bmp.begin() + 118, bmp.begin() + 1078), Bytes(960, 0));
  // Bottom-up rows: the frame bottom first, row 10 last.
  EXPECT_EQ(bmp[1078], 4);
  EXPECT_EQ(bmp[1078 + 1], 1);
  const std::size_t last_row = 1078 + 524 * 430;
  EXPECT_EQ(bmp[last_row], 9);
  EXPECT_EQ(bmp[last_row + 520], 14);
  for (std::size_t row = 1078; row < bmp.size(); row += 524) {
    ASSERT_EQ(Bytes(bmp.begin() + static_cast<long>(row + 521),
                    bmp.begin() + static_cast<long>(row + 524)),
              Bytes(3, 0))
        << row;
  }
}

TEST(BmpFileName, HoldsThePictureNumberInFiveDigits) {
  const std::pair<std::int16_t, const char*> cases[] = {{0, "NEC00000.BMP"},
                                                        {7, "NEC00007.BMP"},
                                                        {42, "NEC00042.BMP"},
                                                        {999, "NEC00999.BMP"},
                                                        {32767, "NEC32767.BMP"}};
  for (const auto& [number, name] : cases) EXPECT_EQ(bmp_file_name(number), name);
}

TEST_F(PictureFiles, AnEarlierFileOfTheNameIsReplacedWhole) {
  {
    std::ofstream earlier(folder.file("NEC00000.BMP"), std::ios::binary);
    earlier << std::string(400000, 'x');
  }
  EXPECT_EQ(bmp_of(screen_of_colour(2, console::ScreenMode::kVga)).size(), 1078U + 524U * 431U);
}

// A save that fails part way keeps the earlier file and leaves nothing else behind.
TEST_F(PictureFiles, AFailedSaveKeepsTheEarlierFileAndNamesTheReason) {
  const std::string path = folder.file("RAVIRO.PCX");
  {
    std::ofstream earlier(path, std::ios::binary);
    earlier << "earlier";
  }
  console::Screen noisy = screen_of_colour(0, console::ScreenMode::kVga);
  std::mt19937 random(3);
  for (auto& p : noisy.pixels()) p = static_cast<std::uint8_t>(random() % 16);
  // Files of this process may grow to 4096 bytes only: a longer write fails with EFBIG.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4096;
  auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto refused = pcx_save(noisy, kFrameBottom, standard_table(), path);
  const auto refused_bmp = bmp_save(noisy, kFrameBottom, folder.file("NEC00000.BMP"));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->operation, "save picture");
  EXPECT_EQ(refused->file, path);
  EXPECT_EQ(refused->reason, std::strerror(EFBIG));
  ASSERT_TRUE(refused_bmp);
  EXPECT_EQ(read_bytes(path), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"RAVIRO.PCX"});
}

TEST_F(PictureFiles, ASaveIntoAMissingFolderFailsWithTheReason) {
  const std::string path = folder.file("gone/RAVIRO.PCX");
  const auto failure = pcx_save(screen_of_colour(0, console::ScreenMode::kVga), kFrameBottom,
                                standard_table(), path);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->file, path);
  EXPECT_EQ(failure->reason, std::strerror(ENOENT));
}

TEST_F(PictureFiles, ANewFileGetsThePermissionsOfAPlainCreate) {
  const mode_t mask = ::umask(022);
  bmp_of(screen_of_colour(0, console::ScreenMode::kVga));
  ::umask(mask);
  const auto perms = std::filesystem::status(folder.file("NEC00000.BMP")).permissions();
  EXPECT_EQ(perms, std::filesystem::perms(0644));
}

}  // namespace
}  // namespace output
