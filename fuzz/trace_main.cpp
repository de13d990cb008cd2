// A deck fuzzer that writes, after each input, a line to descriptor 3 (if open): the input's
// number, size and hash, the hash of the coverage counters it left, the coverage features seen for
// the first time (counter:bucket, as libFuzzer buckets them), the hash of every value the
// instrumented code compared and the first values among them that look like addresses, and the
// addresses of a fresh small and a fresh large block. Two fixed-seed runs that part show at their
// first differing line whether the input, its coverage or only what it compared differed, and
// where. Built only with -DNECVIEW_FUZZ_TRACE=ON; the comparisons are seen through the linker's
// --wrap.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "deck_fuzzer.h"

extern "C" std::uint8_t __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern "C" std::uint8_t __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));

namespace {

constexpr std::uint64_t kFnvBasis = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

std::uint64_t fnv(const std::uint8_t* p, std::size_t n, std::uint64_t h = kFnvBasis) {
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
  return h;
}

struct Compared {
  std::uint64_t hash = kFnvBasis;
  std::uint64_t count = 0;
  std::uint64_t address_like = 0;
  std::uint64_t first[4] = {};
};
Compared compared;
bool tracing = false;
// The inputs whose every comparison is written out (to ../../cmp-N), named in ../../dump-at.
std::vector<unsigned long> dump_at;
std::vector<std::uint64_t> dumped;
bool dumping = false;

bool looks_like_address(std::uint64_t v) { return v >= 0x500000000000ULL && v < 0x800000000000ULL; }

void note(std::uint64_t a, std::uint64_t b, std::uint64_t kind) {
  if (!tracing) return;
  compared.hash = (compared.hash ^ a) * kFnvPrime;
  compared.hash = (compared.hash ^ b) * kFnvPrime;
  compared.hash = (compared.hash ^ kind) * kFnvPrime;
  ++compared.count;
  if (dumping) {
    dumped.push_back(kind);
    dumped.push_back(a);
    dumped.push_back(b);
  }
  for (const std::uint64_t v : {a, b}) {
    if (!looks_like_address(v)) continue;
    if (compared.address_like < 4) compared.first[compared.address_like] = v;
    ++compared.address_like;
  }
}

// libFuzzer's buckets of a counter's value.
int bucket(std::uint8_t v) {
  if (v >= 128) return 7;
  if (v >= 32) return 6;
  if (v >= 16) return 5;
  if (v >= 8) return 4;
  if (v >= 4) return 3;
  return v - 1;
}

std::uint8_t* seen = nullptr;
unsigned long count = 0;

}  // namespace

extern "C" {
void __real___sanitizer_cov_trace_cmp8(std::uint64_t, std::uint64_t);
void __real___sanitizer_cov_trace_const_cmp8(std::uint64_t, std::uint64_t);
void __real___sanitizer_cov_trace_cmp4(std::uint32_t, std::uint32_t);
void __real___sanitizer_cov_trace_const_cmp4(std::uint32_t, std::uint32_t);
void __real___sanitizer_cov_trace_switch(std::uint64_t, std::uint64_t*);
void __wrap___sanitizer_cov_trace_cmp8(std::uint64_t a, std::uint64_t b) {
  note(a, b, 8);
  __real___sanitizer_cov_trace_cmp8(a, b);
}
void __wrap___sanitizer_cov_trace_const_cmp8(std::uint64_t a, std::uint64_t b) {
  note(a, b, 9);
  __real___sanitizer_cov_trace_const_cmp8(a, b);
}
void __wrap___sanitizer_cov_trace_cmp4(std::uint32_t a, std::uint32_t b) {
  note(a, b, 4);
  __real___sanitizer_cov_trace_cmp4(a, b);
}
void __wrap___sanitizer_cov_trace_const_cmp4(std::uint32_t a, std::uint32_t b) {
  note(a, b, 5);
  __real___sanitizer_cov_trace_const_cmp4(a, b);
}
void __wrap___sanitizer_cov_trace_switch(std::uint64_t value, std::uint64_t* cases) {
  note(value, cases[0], 16);
  __real___sanitizer_cov_trace_switch(value, cases);
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto counters = static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
  if (seen == nullptr) {
    seen = static_cast<std::uint8_t*>(std::calloc(counters, 1));
    std::ifstream list("../../dump-at");
    for (unsigned long k = 0; list >> k;) dump_at.push_back(k);
    dumped.reserve(1U << 24U);
  }
  dumping = std::find(dump_at.begin(), dump_at.end(), count + 1) != dump_at.end();
  const std::uint64_t in = fnv(data, size);
  compared = Compared{};
  // Every input, after its size, to descriptor 4 (if open).
  const std::uint64_t length = size;
  if (::write(4, &length, sizeof length) == static_cast<ssize_t>(sizeof length) && size > 0 &&
      ::write(4, data, size) < 0) {
    // no inputs wanted
  }
  if (dumping) {
    std::FILE* out = std::fopen(("../../input-" + std::to_string(count + 1)).c_str(), "w");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  tracing = true;
  fuzz::run_deck(data, size);
  tracing = false;
  if (dumping) {
    std::FILE* out = std::fopen(("../../cmp-" + std::to_string(count + 1)).c_str(), "w");
    for (std::size_t k = 0; k + 2 < dumped.size(); k += 3) {
      std::fprintf(out, "%llu %llx %llx\n", static_cast<unsigned long long>(dumped[k]),
                   static_cast<unsigned long long>(dumped[k + 1]),
                   static_cast<unsigned long long>(dumped[k + 2]));
    }
    std::fclose(out);
    dumped.clear();
    dumping = false;
  }
  const std::uint64_t cov = fnv(__start___sancov_cntrs, counters);
  std::string fresh;
  for (std::size_t i = 0; i < counters; ++i) {
    const std::uint8_t v = __start___sancov_cntrs[i];
    if (v == 0) continue;
    const int b = bucket(v);
    if ((seen[i] & (1U << b)) != 0) continue;
    seen[i] = static_cast<std::uint8_t>(seen[i] | (1U << b));
    fresh += ' ' + std::to_string(i) + ':' + std::to_string(b);
  }
  void* small = std::malloc(48);
  void* large = std::malloc(300000);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[512];
  const int n = std::snprintf(
      line, sizeof line,
      "%lu %zu in=%016llx cov=%016llx cmp=%016llx/%llu addr=%llu[%llx %llx %llx %llx] %p %p "
      "t=%ld.%03ld new:",
      ++count, size, static_cast<unsigned long long>(in), static_cast<unsigned long long>(cov),
      static_cast<unsigned long long>(compared.hash),
      static_cast<unsigned long long>(compared.count),
      static_cast<unsigned long long>(compared.address_like),
      static_cast<unsigned long long>(compared.first[0]),
      static_cast<unsigned long long>(compared.first[1]),
      static_cast<unsigned long long>(compared.first[2]),
      static_cast<unsigned long long>(compared.first[3]), small, large,
      static_cast<long>(now.tv_sec), now.tv_nsec / 1000000);
  std::free(small);
  std::free(large);
  fresh += '\n';
  if (::write(3, line, static_cast<std::size_t>(n)) < 0 ||
      ::write(3, fresh.data(), fresh.size()) < 0) {
    // no trace wanted
  }
  return 0;
}
}
