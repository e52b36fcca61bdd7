// pondrun_reference: the physical floor the game is measured against. A bare SDL2 program with
// the game's window (601x433 scaled by the same whole factor), 36 sprites (12 cars, 12 logs,
// 5 frogs, 5 bays, the snake, a life icon) moved by the game's six timer cadences, repainted
// when something moved, and nothing else: no pictures read from files, no text, no sound, no
// game rules.
//
//   pondrun_reference [--seconds N] [--draw bands|frame|renderer]
//
// --draw chooses how a frame reaches the window:
//   bands     (the default, as the game draws) composed at 601x433, and only the rows that
//             changed since the last frame enlarged into the window's image and sent to the
//             X server (SDL_UpdateWindowSurfaceRects);
//   frame     composed at 601x433 and enlarged whole in one pass by SDL's software renderer;
//   renderer  every sprite enlarged at window resolution by SDL's software renderer with a
//             logical size of 601x433 (the way the game drew before).
//
// Prints the time from the start of main() to its first presented frame, then runs until Esc,
// the window is closed or N seconds have passed.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 601, kHeight = 433;  // the game's field in pixels
constexpr float kTwips = 15;                // twips per pixel, as the game's positions are kept

// Which timer moves a sprite.
enum class Mover { Still, Road, River, Snake };

enum class Draw { Bands, Frame, Renderer };

struct Sprite {
  float left, top;    // twips
  int width, height;  // picture pixels
  Mover mover;
  int step;  // twips per tick of its timer
  SDL_Surface* picture = nullptr;
  SDL_Texture* texture = nullptr;  // --draw renderer
};

// A picture of the given size: a filled body inside a transparent rim, like the game's
// colour-keyed GIFs once decoded.
SDL_Surface* make_picture(int w, int h, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  const SDL_Rect body{2, 2, std::max(1, w - 4), std::max(1, h - 4)};
  SDL_FillRect(s, &body, SDL_MapRGBA(s->format, red, green, blue, 255));
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return s;
}

// The window's image, refreshed from a 1x frame: the rows that differ from the frame shown
// last, each enlarged k times, sent as bands.
void send_changed_rows(SDL_Window* window, SDL_Surface* frame, std::vector<uint32_t>& shown,
                       int k) {
  SDL_Surface* out = SDL_GetWindowSurface(window);
  if (!out) return;
  std::vector<SDL_Rect> bands;
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                        static_cast<size_t>(y) * frame->pitch);
    uint32_t* last = &shown[static_cast<size_t>(y) * kWidth];
    if (std::memcmp(row, last, kWidth * 4) == 0) continue;
    std::memcpy(last, row, kWidth * 4);
    auto* first = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                              static_cast<size_t>(y) * k * out->pitch);
    for (int x = 0; x < kWidth; ++x) std::fill(first + x * k, first + x * k + k, row[x]);
    for (int r = 1; r < k; ++r) {
      std::memcpy(static_cast<uint8_t*>(static_cast<void*>(first)) + static_cast<size_t>(r) * out->pitch,
                  first, static_cast<size_t>(kWidth) * k * 4);
    }
    if (!bands.empty() && bands.back().y + bands.back().h == y * k) {
      bands.back().h += k;
    } else {
      bands.push_back({0, y * k, kWidth * k, k});
    }
  }
  if (!bands.empty()) SDL_UpdateWindowSurfaceRects(window, bands.data(), static_cast<int>(bands.size()));
}

// The game's sprites at their design places; widths and steps as the first level has them.
std::vector<Sprite> design_sprites() {
  std::vector<Sprite> s;
  const struct {
    float left, top;
    int w, step;
  } cars[] = {{240, 3960, 120, 50},  {3120, 3960, 80, 50},  {5760, 3960, 40, 50},
              {7440, 3960, 40, 50},  {600, 4560, 80, -50},  {2640, 4560, 40, -50},
              {4560, 4560, 80, -50}, {7080, 4560, 80, -50}, {960, 5160, 40, -25},
              {2880, 5160, 120, -25}, {5880, 5160, 40, -25}, {7800, 5160, 80, -25}},
    logs[] = {{120, 1560, 80, 75},   {1920, 1560, 120, 75}, {4560, 1560, 40, 75},
              {5880, 1560, 80, 75},  {7680, 1560, 80, 75},  {480, 2160, 40, -50},
              {2160, 2160, 120, -50}, {4920, 2160, 80, -50}, {6840, 2160, 120, -50},
              {240, 2760, 120, 25},  {3600, 2760, 80, 25},  {6120, 2760, 120, 25}};
  // Back to front: bays, logs, frogs, cars, a life icon, the snake.
  for (int k = 0; k < 5; ++k) s.push_back({1800.0f * k, 480, 121, 73, Mover::Still, 0});
  for (const auto& l : logs) s.push_back({l.left, l.top, l.w, 40, Mover::River, l.step});
  for (int k = 0; k < 5; ++k) s.push_back({600.0f + 1800.0f * k, 960, 40, 40, Mover::Still, 0});
  for (const auto& c : cars) s.push_back({c.left, c.top, c.w, 40, Mover::Road, c.step});
  s.push_back({8520, 6000, 25, 25, Mover::Still, 0});
  s.push_back({-1700, 3480, 111, 24, Mover::Snake, 80});  // always crossing
  return s;
}

// A periodic timer on the loop's clock, with the game's rule: keep the rhythm when a little
// late, start afresh from now when a whole period was missed.
struct Cadence {
  uint64_t interval, due;
  bool fire(uint64_t now) {
    if (due > now) return false;
    due += interval;
    if (due <= now) due = now + interval;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  double seconds = 0;
  Draw how = Draw::Bands;
  for (int i = 1; i < argc; ++i) {
    const char* next = i + 1 < argc ? argv[i + 1] : "";
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--draw") == 0 && std::strcmp(next, "bands") == 0) {
      ++i;
    } else if (std::strcmp(argv[i], "--draw") == 0 && std::strcmp(next, "frame") == 0) {
      how = Draw::Frame;
      ++i;
    } else if (std::strcmp(argv[i], "--draw") == 0 && std::strcmp(next, "renderer") == 0) {
      how = Draw::Renderer;
      ++i;
    } else {
      std::fprintf(stderr, "usage: pondrun_reference [--seconds N] [--draw bands|frame|renderer]\n");
      return 2;
    }
  }

  // The game's choices: no OpenGL framebuffer behind the window's image, nearest-pixel
  // scaling, and (but on Windows) X11 unless a Wayland display exists.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
#ifndef _WIN32
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((!driver || !*driver) && (!wayland || !*wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pondrun_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Rect usable{0, 0, kWidth, kHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int scale = std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
  SDL_Window* window =
      SDL_CreateWindow("Pondrun reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kWidth * scale, kHeight * scale, SDL_WINDOW_HIDDEN);
  if (!window) {
    std::fprintf(stderr, "pondrun_reference: %s\n", SDL_GetError());
    return 1;
  }
  // The renderer for --draw frame and renderer; the frame at 1x for bands and frame.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* frame_texture = nullptr;
  if (how != Draw::Bands) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      std::fprintf(stderr, "pondrun_reference: %s\n", SDL_GetError());
      return 1;
    }
    SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  }
  SDL_Surface* frame =
      how == Draw::Renderer ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (how == Draw::Frame) {
    frame_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  }
  std::vector<uint32_t> shown(static_cast<size_t>(kWidth) * kHeight, 1);

  std::vector<Sprite> sprites = design_sprites();
  for (size_t i = 0; i < sprites.size(); ++i) {
    Sprite& s = sprites[i];
    s.picture = make_picture(s.width, s.height, static_cast<Uint8>(40 + 5 * i),
                             static_cast<Uint8>(200 - 4 * i), static_cast<Uint8>(90 + 3 * i));
    if (s.picture && renderer) {
      s.texture = SDL_CreateTextureFromSurface(renderer, s.picture);
      if (s.texture) SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    }
    if (!s.picture || (renderer && !s.texture)) {
      std::fprintf(stderr, "pondrun_reference: %s\n", SDL_GetError());
      return 1;
    }
  }
  auto draw = [&] {
    if (how == Draw::Renderer) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      for (const Sprite& s : sprites) {
        const SDL_FRect dst{s.left / kTwips, s.top / kTwips, static_cast<float>(s.width),
                            static_cast<float>(s.height)};
        SDL_RenderCopyF(renderer, s.texture, nullptr, &dst);
      }
      SDL_RenderPresent(renderer);
      return;
    }
    // Every sprite on a whole pixel of the 1x frame.
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0, 0, 0));
    for (const Sprite& s : sprites) {
      SDL_Rect dst{static_cast<int>(std::floor(s.left / kTwips)),
                   static_cast<int>(std::floor(s.top / kTwips)), s.width, s.height};
      SDL_BlitSurface(s.picture, nullptr, frame, &dst);
    }
    if (how == Draw::Bands) {
      send_changed_rows(window, frame, shown, scale);
      return;
    }
    SDL_UpdateTexture(frame_texture, nullptr, frame->pixels, frame->pitch);
    SDL_RenderCopy(renderer, frame_texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  };

  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  draw();
  const double first_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("pondrun_reference: first frame after %.1f ms\n", first_ms);
  std::fflush(stdout);

  // The six cadences of the game: collision 20, game 50, road 80, river 80, snake 100,
  // score 100 ms. Only road, river and snake move anything.
  const uint64_t t0 = SDL_GetTicks64();
  Cadence collision{20, t0 + 20}, game{50, t0 + 50}, road{80, t0 + 80}, river{80, t0 + 80},
      snake{100, t0 + 100}, score{100, t0 + 100};
  const uint64_t stop = seconds > 0 ? t0 + static_cast<uint64_t>(seconds * 1000) : UINT64_MAX;
  const float field_width = kWidth * kTwips;
  bool running = true;
  while (running) {
    const uint64_t now = SDL_GetTicks64();
    if (now >= stop) break;
    bool moved = false;
    collision.fire(now);
    game.fire(now);
    score.fire(now);
    const bool cars = road.fire(now), logs = river.fire(now), crawl = snake.fire(now);
    for (Sprite& s : sprites) {
      const bool ticked = s.mover == Mover::Road    ? cars
                          : s.mover == Mover::River ? logs
                          : s.mover == Mover::Snake ? crawl
                                                    : false;
      if (!ticked) continue;
      // Across the window and round again, as the game's traffic and snake go.
      s.left += static_cast<float>(s.step);
      const float w = static_cast<float>(s.width) * kTwips;
      if (s.mover == Mover::Snake) {
        if (s.left > 11000) s.left = -1700;
      } else if (s.left > field_width + 50) {
        s.left = -w;
      } else if (s.left < -w - 50) {
        s.left = field_width;
      }
      moved = true;
    }
    if (moved) draw();

    uint64_t next = std::min({collision.due, game.due, road.due, river.due, snake.due,
                              score.due, stop});
    const uint64_t after = SDL_GetTicks64();
    SDL_Event e;
    if (next > after && SDL_WaitEventTimeout(&e, static_cast<int>(next - after))) {
      do {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ||
            (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
          running = false;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          std::fill(shown.begin(), shown.end(), 1);  // every row again
          draw();
        }
      } while (SDL_PollEvent(&e));
    }
  }
  for (Sprite& s : sprites) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    SDL_FreeSurface(s.picture);
  }
  if (frame_texture) SDL_DestroyTexture(frame_texture);
  if (frame) SDL_FreeSurface(frame);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
