// The wire table: the current structure as straight wire pieces, slots 1..wire_count of a table
// reserved once for 12000 entries (slot 0 is never used), and the extent, the largest squared
// distance of a recorded end point from the origin while the first structure is read.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/refusal.h"

namespace geometry {

inline constexpr int kTableCapacity = 12000;
// The highest tag a copy gets: a higher incremented tag is held at this value.
inline constexpr std::int64_t kHighestCopiedTag = 999;

struct Wire {
  std::int16_t tag = 0;
  std::int16_t segs = 0;
  float x1 = 0.0F;
  float y1 = 0.0F;
  float z1 = 0.0F;
  float x2 = 0.0F;
  float y2 = 0.0F;
  float z2 = 0.0F;
  float rad = 0.0F;
};

// Storage for the table that costs nothing until it is filled: a large block of calloc is fresh
// pages, which the system maps only when they are first written, and an element made with no
// value is left as those zeros, which are every member's default.
template <typename T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <typename U>
  explicit ZeroedAllocator(const ZeroedAllocator<U>& /*other*/) noexcept {}
  T* allocate(std::size_t n) {
    if (void* block = std::calloc(n, sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t /*n*/) noexcept { std::free(block); }
  template <typename U>
  void construct(U* /*at*/) noexcept {
    static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

struct WireTable {
  WireTable() : wires(kTableCapacity + 1), lines(kTableCapacity + 1) {}

  std::vector<Wire, ZeroedAllocator<Wire>> wires;  // slots 0..12000
  // Beside each slot, the deck line of the card that made its wire (a wire moved in place keeps
  // it; a copy has that of the card that copied it): the deck reader fills it in, and 0 stands
  // where nothing did.
  std::vector<int, ZeroedAllocator<int>> lines;
  std::int16_t wire_count = 0;
  float extent = 0.0F;
};

// Records the entry's distance in the extent, unless the extent is fixed: the first end counts,
// and the second only when the first lies exactly at the origin.
void extent_update(WireTable& table, int index, bool next_structure_flag);

// The reason a handler gives when a card would need a slot past the table capacity.
std::string table_full_reason();

// Whether `more` entries fit behind the current ones; if not, the refusal: that of
// table_full_reason() for one entry, else one that says how many wires the card would need.
Refused check_room(const WireTable& table, std::int64_t more);
// The same for `count` entries in place of the table's.
Refused check_room_for(std::int64_t count, std::int64_t more);

// Handlers build their new entries in the slots behind wire_count, where nothing reads them, and
// take them into the structure only when the whole card has worked out: this sets wire_count to
// `new_count` and applies the extent update to every new entry.
void take_new_entries(WireTable& table, int new_count, bool next_structure_flag);

// Whether both ends of the entry have finite coordinates; the reason given when they do not.
bool has_finite_ends(const Wire& wire);
std::string not_finite_reason();

// The tag of a copy of an entry tagged `source`: source + increment when source is above 0, held
// at kHighestCopiedTag; tags of 0 and below are kept. Refused when the result lies below the
// 16-bit range.
Refused copied_tag(std::int16_t source, std::int64_t increment, std::int16_t& tag);

}  // namespace geometry
