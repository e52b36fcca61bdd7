// Memory that runs out while a file is loaded: the program's own allocations fail above a limit
// (this test program replaces operator new), and loading must end with the message that names
// the file, like any broken file, never with std::bad_alloc escaping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_pictures.h"
#include "test_files.h"

namespace {
// Allocations larger than this fail.
size_t g_largest = std::numeric_limits<size_t>::max();
}  // namespace

// GCC sees the free() below meet the new-expressions of the standard library inlined, and
// takes this operator new for its own: the pair is ours, and matched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  if (size > g_largest) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace pondrun {
namespace {

// The message loading the picture fails with while allocations above largest fail.
std::string load_error(const std::string& path, size_t largest) {
  g_largest = largest;
  std::string message = "decoded";
  try {
    decode_picture(path);
  } catch (const FatalError& e) {
    g_largest = std::numeric_limits<size_t>::max();
    message = e.what();
  } catch (const std::bad_alloc&) {
    message = "std::bad_alloc escaped";
  }
  g_largest = std::numeric_limits<size_t>::max();
  return message;
}

TEST(OutOfMemory, LoadingAPictureNamesTheFile) {
  test::ScratchDir dir;
  // 400x400 of one colour: a small file, 160,000 pixels to decode.
  const std::string plain = dir.file("plain.gif");
  test::write_gif(plain, 400, 400, {{0, 0, 0}, {255, 0, 0}}, std::vector<uint8_t>(160000, 1), -1);
  const size_t plain_bytes = test::read_bytes(plain).size();
  ASSERT_LT(plain_bytes, 20000u);
  EXPECT_EQ(load_error(plain, std::numeric_limits<size_t>::max()), "decoded");

  struct Case {
    const char* what;
    size_t largest;
    std::string reason;
  };
  const Case cases[] = {
      {"the file's bytes", plain_bytes - 1, "not enough memory to read the file"},
      {"the picture's pixels", 20000, "not enough memory for the picture"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load_error(plain, c.largest), "Cannot load picture " + plain + ": " + c.reason)
        << c.what;
  }
}

}  // namespace
}  // namespace pondrun
