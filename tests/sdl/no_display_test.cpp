// Without a display the backend refuses to start with one clear line, and fatal reports still
// reach stderr. Changes DISPLAY for this process: keep it in its own test program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/sdl/sdl_backend.h"

namespace pondrun {
namespace {

std::string start_error() {
  try {
    SdlBackend backend("Pondrun test", "/nonexistent/icon.bmp");
  } catch (const FatalError& e) {
    return e.what();
  }
  return "(started)";
}

TEST(SdlBackendWithoutDisplay, RefusesWithAClearMessage) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");
  struct Case {
    const char* display;  // nullptr: not set
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, "Pondrun needs a graphical display: no display found (DISPLAY is not set)."},
      {"", "Pondrun needs a graphical display: no display found (DISPLAY is not set)."},
      // A local display number no server uses.
      {":1999",
       "Pondrun needs a graphical display: no display found (cannot open display :1999)."},
  };
  for (const Case& c : cases) {
    if (c.display) {
      setenv("DISPLAY", c.display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    EXPECT_EQ(start_error(), c.expected) << (c.display ? c.display : "unset");
  }
}

TEST(SdlBackendWithoutDisplay, ReportFatalWritesOneLine) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ::testing::internal::CaptureStderr();
  SdlBackend::report_fatal("Cannot load picture /x/frog.gif: file not found");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pondrun: Cannot load picture /x/frog.gif: file not found\n");
}

}  // namespace
}  // namespace pondrun
