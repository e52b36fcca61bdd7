// What the backend asks of Linux: quiet on stderr while the sound device is probed, and the
// display the environment names. Each case runs in a child process of its own, whose stderr
// and environment it may change.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "in_child.h"
#include "platform/sdl/sdl_os.h"

namespace pondrun {
namespace {

// What body, run in a child process of its own, wrote to stderr; the child must end well.
std::string stderr_of_child(const std::function<void()>& body) {
  const Ending e = in_child(body);
  EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << "status " << e.status;
  return e.said;
}

void say(const char* text) { EXPECT_GE(write(STDERR_FILENO, text, strlen(text)), 0); }

TEST(OsLinux, WhatTheProbeWritesToStderrGoesNowhereAndStderrComesBackAfter) {
  EXPECT_EQ(stderr_of_child([] {
              say("before ");
              os::quietly([] { say("ALSA lib pcm.c: unknown PCM default\n"); });
              say("after");
            }),
            "before after");
  // Also when the probe throws.
  EXPECT_EQ(stderr_of_child([] {
              try {
                os::quietly([] {
                  say("noise");
                  throw std::runtime_error("probe failed");
                });
              } catch (const std::runtime_error&) {
                say("caught");
              }
            }),
            "caught");
}

TEST(OsLinux, ADisplayIsNamedByDisplayOrWaylandDisplayAndWithoutWaylandX11IsTaken) {
  struct Case {
    const char* display;
    const char* wayland;
    bool named;
    const char* driver;  // the video driver SDL is told to take ("" for none)
  };
  const Case cases[] = {
      {nullptr, nullptr, false, ""},   {"", "", false, ""},
      {":1", nullptr, true, "x11"},    {nullptr, "wayland-0", true, ""},
      {":1", "wayland-0", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " " + (c.wayland ? c.wayland : "(unset)"));
    const std::string said = stderr_of_child([&c] {
      unsetenv("SDL_VIDEODRIVER");  // SDL would answer the hint from it
      c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
      c.wayland ? setenv("WAYLAND_DISPLAY", c.wayland, 1) : unsetenv("WAYLAND_DISPLAY");
      const bool named = os::display_named();
      const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
      const std::string got = std::string(named ? "named " : "none ") + (hint ? hint : "");
      say(got.c_str());
    });
    EXPECT_EQ(said, std::string(c.named ? "named " : "none ") + c.driver);
  }
}

}  // namespace
}  // namespace pondrun
