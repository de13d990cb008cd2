#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/graphics.h"
#include "console/palette.h"
#include "console/png_writer.h"
#include "console/text_overlay.h"
#include "scratch_folder.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// A name in the test's own scratch folder, made new for the test and removed after it.
fs::path temp_path(const std::string& name) {
  static std::unique_ptr<ScratchFolder> folder;
  folder = std::make_unique<ScratchFolder>();  // the last one goes as the next is made
  return folder->path() / name;
}

std::vector<unsigned char> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t big_endian(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24U) | (std::uint32_t{b[at + 1]} << 16U) |
         (std::uint32_t{b[at + 2]} << 8U) | std::uint32_t{b[at + 3]};
}

// A picture with every colour in it: a filled area, lines of all colours and text.
void draw_test_picture(Screen& screen) {
  fill_area(screen, PixelRect{10, 10, 530, screen.height() - 40}, 8);
  ASSERT_TRUE(set_world_window(screen, WorldRect{-1.0, -1.0, 1.0, 1.0}));
  for (int c = 0; c < 16; ++c) {
    const double t = c / 16.0;
    draw_line(screen, -1.0, -1.0 + t, 1.0, 1.0 - t, static_cast<std::uint8_t>(c));
  }
  locate(screen, 2, 68);
  write_line(screen, "AXIS LENGTH:");
}

class ConsolePngWriter : public ::testing::TestWithParam<ScreenMode> {};

TEST_P(ConsolePngWriter, ScreenReadsBackAsTheSamePixels) {
  Screen screen;
  screen.set_mode(GetParam());
  draw_test_picture(screen);
  const fs::path path = temp_path("readback.png");
  const auto failure = write_png(screen, path.string());
  ASSERT_FALSE(failure) << failure->reason;

  // The header as written: 640 x height, 4-bit palette colour.
  const std::vector<unsigned char> bytes = file_bytes(path);
  ASSERT_GT(bytes.size(), 33U);
  EXPECT_EQ(png_sig_cmp(bytes.data(), 0, 8), 0);
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(big_endian(bytes, 16), 640U);
  EXPECT_EQ(big_endian(bytes, 20), static_cast<std::uint32_t>(screen.height()));
  EXPECT_EQ(bytes[24], 4);  // bit depth: sixteen colours take four bits
  EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_PALETTE);

  // Decoded by libpng into colours: each pixel is the scaled palette colour of its index.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.string().c_str()), 0) << image.message;
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0U);
  EXPECT_EQ(image.colormap_entries, 16U);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  ASSERT_EQ(image.width, 640U);
  ASSERT_EQ(image.height, static_cast<png_uint_32>(screen.height()));

  const Palette& palette = read_palette();
  int mismatches = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < 640; ++x) {
      const PaletteEntry e = palette[screen.pixel(x, y)];
      const std::size_t at = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
      const bool same = rgb[at] == level_to_byte(e.red) && rgb[at + 1] == level_to_byte(e.green) &&
                        rgb[at + 2] == level_to_byte(e.blue);
      mismatches += same ? 0 : 1;
    }
  }
  EXPECT_EQ(mismatches, 0);
  fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ConsolePngWriter,
                         ::testing::Values(ScreenMode::kVga, ScreenMode::kEga));

TEST(ConsolePngWriterErrors, TextModeIsRefusedWithAReason) {
  Screen screen;
  screen.set_mode(ScreenMode::kText);
  const fs::path path = temp_path("text.png");
  const auto failure = write_png(screen, path.string());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->operation, "write screenshot");
  EXPECT_EQ(failure->file, path.string());
  EXPECT_NE(failure->reason.find("text mode"), std::string::npos) << failure->reason;
  EXPECT_FALSE(fs::exists(path));
}

TEST(ConsolePngWriterErrors, AFileThatCannotBeOpenedGivesTheSystemsReason) {
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  const auto failure = write_png(screen, (temp_path("no_such_dir") / "shot.png").string());
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason, "No such file or directory");
}

TEST(ConsolePngWriterErrors, AFullDeviceGivesTheSystemsReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Screen screen;
  screen.set_mode(ScreenMode::kVga);
  draw_test_picture(screen);
  const auto failure = write_png(screen, "/dev/full");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason, "No space left on device");
}

}  // namespace
}  // namespace console
