// The system's random bytes, made the same in every run of a fuzzer. The program draws the names
// of its temporary files from getrandom; in a fuzzer the drawing's comparisons and loops would put
// random values among those the fuzzer mutates with and random counts among the coverage it
// keeps inputs for, and two runs from the same seed would try different inputs. Linked into the
// fuzzers' programs only, this definition takes the place of the C library's for the program's
// own calls (the library's own, as mkdtemp's, keep theirs).
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" ssize_t getrandom(void* buffer, std::size_t length, unsigned int /*flags*/) {
  // splitmix64: a different word at each call, the same sequence in every process.
  static std::uint64_t state = 0x9e3779b97f4a7c15ULL;
  auto* out = static_cast<unsigned char*>(buffer);
  for (std::size_t done = 0; done < length;) {
    std::uint64_t word = (state += 0x9e3779b97f4a7c15ULL);
    word = (word ^ (word >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    word = (word ^ (word >> 27U)) * 0x94d049bb133111ebULL;
    word ^= word >> 31U;
    const std::size_t count = length - done < sizeof word ? length - done : sizeof word;
    std::memcpy(out + done, &word, count);
    done += count;
  }
  return static_cast<ssize_t>(length);
}
