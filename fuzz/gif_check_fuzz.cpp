// Fuzz target: any bytes through the GIF structure walk. It must answer for every input,
// reading nothing outside it (AddressSanitizer), and name every fault it finds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gif_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pondrun::GifFault fault = pondrun::gif_fault(std::span(data, size));
  if ((fault == pondrun::GifFault::None) != pondrun::gif_fault_text(fault).empty()) __builtin_trap();
  return 0;
}
