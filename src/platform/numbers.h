// Numbers as the game means them: Integer is 16-bit, Long 32-bit, overflow is a fault that
// ends the program, "rounded" is to nearest with halves to even, "rounded down" is floor.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/platform.h"

namespace pondrun {

[[noreturn]] inline void overflow() { throw FatalError("Overflow"); }

// Checks that a whole value fits an Integer.
inline int16_t to_integer(double v) {
  if (!(v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())) {
    overflow();
  }
  return static_cast<int16_t>(v);
}

// Single to Integer: nearest whole number, halves to the even neighbour.
inline int16_t round_integer(float v) { return to_integer(std::nearbyint(static_cast<double>(v))); }

// The greatest whole number not above v, as an Integer.
inline int16_t floor_integer(float v) { return to_integer(std::floor(static_cast<double>(v))); }

// Integer and Long sums that end the program instead of wrapping.
inline int16_t add_integer(int16_t a, int b) { return to_integer(static_cast<double>(a) + b); }
inline int32_t add_long(int32_t a, int32_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) {
    overflow();
  }
  return static_cast<int32_t>(sum);
}

// The counts that play raises without end (score, level, lives) stop at their greatest value
// instead: a key macro left running for days would otherwise carry them past it, and an
// overflow ends the program. The amounts added are never negative.
inline int16_t add_capped_integer(int16_t count, int16_t amount) {
  const int32_t sum = int32_t{count} + amount;
  return static_cast<int16_t>(std::min<int32_t>(sum, std::numeric_limits<int16_t>::max()));
}
inline int32_t add_capped_long(int32_t count, int32_t amount) {
  const int64_t sum = int64_t{count} + amount;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// A number as the player reads it: one sign position (blank or "-"), then the digits.
// The digits go straight into one buffer behind the sign, and the magnitude is taken without
// negating v, which the most negative value could not survive.
inline std::string number_text(int64_t v) {
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char text[1 + std::numeric_limits<uint64_t>::digits10 + 1];
  text[0] = v < 0 ? '-' : ' ';
  char* end = std::to_chars(text + 1, text + sizeof text, magnitude).ptr;
  return std::string(text, static_cast<size_t>(end - text));
}

// A fixed-size array of Integers whose index is checked like a sprite set's.
template <int N>
class IntegerArray {
 public:
  int16_t& operator[](int i) {
    check(i);
    return v_[i];
  }
  int16_t operator[](int i) const {
    check(i);
    return v_[i];
  }
  static constexpr int size() { return N; }

 private:
  static void check(int i) {
    if (i < 0 || i >= N) throw FatalError("Subscript out of range: " + std::to_string(i));
  }
  int16_t v_[N] = {};
};

}  // namespace pondrun
