// pondrun_flood_probe: how long a flood of waiting keys takes to work off, by its size, under X.
//
//   pondrun_flood_probe [--bare] N...
//
// For each N, N real key presses and releases (the XTest extension, as xdotool sends them)
// and then Esc are sent to the window while the program takes no input, as when the game is
// busy or stopped; then the clock runs from the moment input is taken again until Esc comes
// out. The game's way: its SDL backend and event loop, the key handler counting keys. With
// --bare: a bare SDL2 window taking events one at a time with SDL_PollEvent, the way every
// SDL2 program does by default. Prints one line per N: the milliseconds, the keys that came
// out (the game keeps at most EventLoop::kMaxWaitingKeys waiting at once, the last one always),
// and the resident memory's peak so far.
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/sdl/sdl_backend.h"

// Last: Xlib's macros would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Peak resident memory of this process in MB.
double peak_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

// Sends n presses and releases of arrows and a letter, then Esc, and waits until the X server
// has taken them all.
bool send_flood(int n) {
  Display* d = XOpenDisplay(nullptr);
  void* lib = dlopen("libXtst.so.6", RTLD_NOW);
  if (!d || !lib) return false;
  using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
  auto fake = reinterpret_cast<FakeKey>(dlsym(lib, "XTestFakeKeyEvent"));
  if (!fake) return false;
  const unsigned codes[] = {XKeysymToKeycode(d, XK_Left), XKeysymToKeycode(d, XK_Right),
                            XKeysymToKeycode(d, XK_a)};
  for (int i = 0; i < n; ++i) {
    fake(d, codes[i % 3], True, 0);
    fake(d, codes[i % 3], False, 0);
    if (i % 1000 == 999) XSync(d, False);
  }
  const unsigned esc = XKeysymToKeycode(d, XK_Escape);
  fake(d, esc, True, 0);
  fake(d, esc, False, 0);
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

// The game's way: backend and event loop; returns the keys handled, Esc included.
long game_flood(pondrun::EventLoop& loop, int n, double& ms) {
  long keys = 0;
  bool esc = false;
  loop.on_key_down([&](int16_t key, int16_t) {
    ++keys;
    esc = esc || key == pondrun::vk::Escape;
  });
  if (!send_flood(n)) return -1;
  const auto start = Clock::now();
  while (!esc) loop.run_for(1);
  ms = ms_since(start);
  return keys;
}

// The bare way: SDL_PollEvent, one event at a time.
long bare_flood(int n, double& ms) {
  if (!send_flood(n)) return -1;
  long keys = 0;
  const auto start = Clock::now();
  for (bool esc = false; !esc;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type != SDL_KEYDOWN) continue;
      ++keys;
      esc = esc || e.key.keysym.sym == SDLK_ESCAPE;
    }
    if (!esc) SDL_Delay(1);
  }
  ms = ms_since(start);
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  bool bare = false;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bare") == 0) {
      bare = true;
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {1000, 4000, 16000};
  try {
    std::unique_ptr<pondrun::SdlBackend> backend;
    std::unique_ptr<pondrun::EventLoop> loop;
    pondrun::Playfield field;
    SDL_Window* window = nullptr;
    if (bare) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      if (SDL_Init(SDL_INIT_VIDEO) != 0) throw pondrun::FatalError(SDL_GetError());
      window = SDL_CreateWindow("flood probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 601,
                                433, 0);
    } else {
      backend = std::make_unique<pondrun::SdlBackend>("flood probe", "");
      backend->show_window(field);
      loop = std::make_unique<pondrun::EventLoop>(*backend, field, "flood probe");
    }
    SDL_Delay(300);  // the new window takes the focus
    double warm_up = 0;  // a first small flood, not reported: the window's first events
    if ((bare ? bare_flood(100, warm_up) : game_flood(*loop, 100, warm_up)) < 0) {
      std::fprintf(stderr, "pondrun_flood_probe: no XTest (libXtst.so.6) on this display\n");
      return 2;
    }
    std::printf("%-6s %8s %10s %8s %9s\n", "way", "keys", "ms", "out", "peak MB");
    for (int n : sizes) {
      double ms = 0;
      const long out = bare ? bare_flood(n, ms) : game_flood(*loop, n, ms);
      std::printf("%-6s %8d %10.1f %8ld %9.1f\n", bare ? "bare" : "game", n, ms, out, peak_mb());
      std::fflush(stdout);
    }
    if (window) SDL_DestroyWindow(window);
    if (bare) SDL_Quit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pondrun_flood_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
