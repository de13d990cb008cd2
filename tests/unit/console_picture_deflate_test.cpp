#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "console/picture_deflate.h"

namespace console {
namespace {

// zlib's inflater, which shares no code with the deflater, reads the stream back.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> back(size + 1);
  uLongf length = static_cast<uLongf>(back.size());
  const int status =
      ::uncompress(back.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK);
  back.resize(status == Z_OK ? length : 0);
  return back;
}

struct Data {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::size_t row;
};

std::vector<std::uint8_t> runs(std::size_t size, int longest, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> length(1, longest);
  std::uniform_int_distribution<int> value(0, 255);
  std::vector<std::uint8_t> bytes;
  while (bytes.size() < size) {
    bytes.insert(bytes.end(), static_cast<std::size_t>(length(random)),
                 static_cast<std::uint8_t>(value(random)));
  }
  bytes.resize(size);
  return bytes;
}

// Rows mostly as the row above them, a few bytes changed in each: a picture's wires.
std::vector<std::uint8_t> rows_like_above(std::size_t row, std::size_t rows, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> place(0, row - 1);
  std::vector<std::uint8_t> bytes(row * rows, 0x11);
  for (std::size_t y = 1; y < rows; ++y) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((y - 1) * row), row,
                bytes.begin() + static_cast<std::ptrdiff_t>(y * row));
    for (int k = 0; k < 3; ++k) bytes[y * row + place(random)] ^= 0x5A;
  }
  return bytes;
}

std::vector<Data> cases() {
  std::vector<Data> all;
  all.push_back({"empty", {}, 0});
  all.push_back({"one byte", {7}, 0});
  all.push_back({"two bytes", {7, 7}, 2});
  all.push_back({"three of one byte", {9, 9, 9}, 0});
  all.push_back({"one byte many times over", std::vector<std::uint8_t>(100000, 0), 0});
  // Runs of every length around a match's longest, 258, and its shortest, 3.
  std::vector<std::uint8_t> edges;
  for (int length : {1, 2, 3, 4, 257, 258, 259, 260, 516, 517}) {
    edges.insert(edges.end(), static_cast<std::size_t>(length),
                 static_cast<std::uint8_t>(edges.size() % 251));
  }
  all.push_back({"runs about the match lengths", edges, 0});
  all.push_back({"noise", runs(70000, 1, 3), 0});
  all.push_back({"short runs", runs(70000, 6, 4), 321});
  all.push_back({"long runs", runs(200000, 600, 5), 321});
  all.push_back({"rows of the screen", rows_like_above(321, 480, 6), 321});
  all.push_back({"rows of a cropped picture", rows_like_above(262, 431, 7), 262});
  all.push_back({"rows of one byte", rows_like_above(1, 50, 8), 1});
  all.push_back({"rows as long as the window", rows_like_above(32768, 4, 9), 32768});
  all.push_back({"rows longer than the window", rows_like_above(32769, 3, 10), 32769});
  // Lengths about the 66 bytes looked ahead at where literals are sought many at a time, with
  // matches starting at every place among them (runs of 1 to 4 bytes), rows of a few bytes.
  for (const std::size_t size :
       std::initializer_list<std::size_t>{64, 65, 66, 67, 68, 129, 130, 131, 200}) {
    for (const std::size_t row : std::initializer_list<std::size_t>{0, 2, 5, 67}) {
      all.push_back(
          {"runs of 1 to 4 bytes, " + std::to_string(size) + " in rows of " + std::to_string(row),
           runs(size, 4, static_cast<unsigned>(size + row)), row});
    }
  }
  return all;
}

TEST(PictureDeflate, InflatesBackToTheVeryBytes) {
  PictureDeflater deflater;  // one for all: what it keeps from one to the next must not matter
  for (const Data& data : cases()) {
    SCOPED_TRACE(data.name);
    std::vector<std::uint8_t> stream{0xAB};  // appended to what is there
    deflater.compress(data.bytes, data.row, stream);
    ASSERT_GE(stream.size(), 7U);
    EXPECT_EQ(stream[0], 0xAB);
    stream.erase(stream.begin());
    EXPECT_EQ(inflated(stream, data.bytes.size()), data.bytes);
  }
}

TEST(PictureDeflate, TheCheckIsZlibsAdler32) {
  // Lengths about the pieces of sixteen and the runs of 5552 bytes the sums are reduced after;
  // bytes of 255, the largest sums, and random ones.
  std::mt19937 random(12);
  std::uniform_int_distribution<int> value(0, 255);
  for (const std::size_t length : std::initializer_list<std::size_t>{
           0, 1, 15, 16, 17, 5551, 5552, 5553, 5552 * 3 + 7, 154080, 1000003}) {
    for (const bool full : {true, false}) {
      std::vector<std::uint8_t> bytes(length, 255);
      if (!full) {
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(value(random));
      }
      const auto expected = static_cast<std::uint32_t>(
          ::adler32_z(::adler32_z(0, nullptr, 0), bytes.data(), bytes.size()));
      EXPECT_EQ(adler32_of(bytes), expected) << length << (full ? " bytes of 255" : " random");
    }
  }
}

TEST(PictureDeflate, AScreenOfOneColourIsAFewHundredBytes) {
  PictureDeflater deflater;
  const std::vector<std::uint8_t> blank(std::size_t{321} * 480, 0);
  std::vector<std::uint8_t> stream;
  deflater.compress(blank, 321, stream);
  // Matches of 258 bytes, two bits each, and the codes: a byte each would be 150 kB.
  EXPECT_LT(stream.size(), 256U);
  EXPECT_EQ(inflated(stream, blank.size()), blank);
}

}  // namespace
}  // namespace console
