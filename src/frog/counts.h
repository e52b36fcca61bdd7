// Sums for the counts that play raises without end: the score, the level and the lives.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pondrun {

// A key macro completes a level every few seconds; left running for days it would carry these
// counts past their types' greatest values, and an overflow would end the program. They stop
// there instead and the game goes on. The amounts added are never negative.
inline int16_t add_capped_integer(int16_t count, int16_t amount) {
  const int32_t sum = int32_t{count} + amount;
  return static_cast<int16_t>(std::min<int32_t>(sum, std::numeric_limits<int16_t>::max()));
}
inline int32_t add_capped_long(int32_t count, int32_t amount) {
  const int64_t sum = int64_t{count} + amount;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

}  // namespace pondrun
