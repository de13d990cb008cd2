// The libFuzzer entry point.
#include <cstddef>
#include <cstdint>

#include "deck_fuzzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_deck(data, size);
  return 0;
}
