// Golden frames: game states composed on the headless backend with the real pictures, compared
// pixel for pixel with checked-in pictures, and their text runs with checked-in lists.
//
// After a deliberate change of the art or the drawing, write them anew with
//   PONDRUN_UPDATE_GOLDEN=1 build/test/bin/golden_frames_test
// and look at the pictures before committing them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sdl/sdl_pictures.h"
#include "shell/frmPondrun.h"

namespace pondrun {
namespace {

constexpr int kW = Composer::kWidth, kH = Composer::kHeight;
const std::string kGolden = PONDRUN_GOLDEN_DIR;

bool updating() {
  const char* v = std::getenv("PONDRUN_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

// 0xAARRGGBB words are B, G, R, A bytes in memory on the machines we build for.
void write_png(const std::string& file, const std::vector<uint32_t>& argb, int w = kW, int h = kH) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_BGRA;
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, argb.data(), 0, nullptr))
      << file << ": " << image.message;
}

std::vector<uint32_t> read_png(const std::string& file, int w = kW, int h = kH) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> argb(static_cast<size_t>(image.width) * image.height);
  if (image.width != static_cast<png_uint_32>(w) || image.height != static_cast<png_uint_32>(h) ||
      !png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return argb;
}

std::string describe(const std::vector<TextRun>& runs, const Playfield& field) {
  std::ostringstream out;
  for (const TextRun& r : runs) {
    char line[256];
    std::snprintf(line, sizeof line, "%s label %d at %.1f,%.1f in %d,%d-%d,%d %s %dpt%s #%02x%02x%02x width %.1f fitted %.1f",
                  field.at(r.element).name.c_str(), r.label, r.x, r.y, r.box.x0, r.box.y0,
                  r.box.x1, r.box.y1, r.font.family.c_str(), r.font.points, r.font.bold ? " bold" : "",
                  r.colour.r, r.colour.g, r.colour.b, r.width, r.fitted);
    out << line << " \"" << r.text << "\"\n";
  }
  return out.str();
}

// A game on the headless backend with the real pictures from the build's program folder.
class GoldenFrames : public ::testing::Test {
 protected:
  GoldenFrames() : hb(PONDRUN_RUNTIME_DIR) {
    hb.decode = [](const std::string& path) { return surface_pixels(decode_picture(path).get()); };
    game = std::make_unique<frmPondrun>(hb);
  }
  // The load event, with the start prompt answered after a moment.
  void Start() {
    hb.answer_prompt(100);
    ASSERT_TRUE(game->Start());
  }
  void StopTimers() {
    for (Timer* t : {&game->collisionTimer, &game->gameTimer, &game->roadTimer,
                     &game->riverTimer, &game->snakeTimer, &game->scoreTimer}) {
      t->Enabled(false);
    }
  }
  // Composes the field as it stands and compares it with the golden picture and text runs.
  void Expect(const std::string& name) {
    hb.present(game->field);
    const Composer& c = hb.composer();
    const std::string picture = kGolden + "/" + name + ".png";
    const std::string runs = kGolden + "/" + name + ".runs.txt";
    const std::string described = describe(c.runs(), game->field);
    if (updating()) {
      write_png(picture, c.frame());
      std::ofstream(runs) << described;
      return;
    }
    const std::vector<uint32_t> expected = read_png(picture);
    ASSERT_EQ(expected.size(), c.frame().size()) << "cannot read " << picture;
    int differ = 0, first = -1;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] != c.frame()[i]) {
        if (first < 0) first = static_cast<int>(i);
        ++differ;
      }
    }
    EXPECT_EQ(differ, 0) << name << ": first at (" << first % kW << "," << first / kW << ")";
    std::ifstream in(runs);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(described, golden.str()) << name;
  }
  // Shows the field as it stands on a screen of w x h device pixels and compares it with the
  // golden picture of that size.
  void ExpectDevice(const std::string& name, int w, int h) {
    hb.set_room(w, h);
    hb.present(game->field);
    const std::string picture = kGolden + "/" + name + ".png";
    if (updating()) {
      write_png(picture, hb.device(), w, h);
      return;
    }
    const std::vector<uint32_t> expected = read_png(picture, w, h);
    ASSERT_EQ(expected.size(), hb.device().size()) << "cannot read " << picture;
    int differ = 0, first = -1;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] != hb.device()[i]) {
        if (first < 0) first = static_cast<int>(i);
        ++differ;
      }
    }
    EXPECT_EQ(differ, 0) << name << ": first at (" << first % w << "," << first / w << ")";
  }
  Sprite Frog() { return game->imgFrog(game->intFrog); }

  HeadlessBackend hb;
  std::unique_ptr<frmPondrun> game;
};

TEST_F(GoldenFrames, TheStartPromptWithTheSplashBandOverTheRiver) {
  bool seen = false;
  hb.on_prompt = [&] {
    if (seen) return;
    seen = true;
    Expect("prompt");
  };
  Start();
  EXPECT_TRUE(seen);
}

TEST_F(GoldenFrames, TheFirstFrameOfAGame) {
  Start();
  Expect("start");
}

TEST_F(GoldenFrames, AFrogRidingALogIsDrawnOverIt) {
  Start();
  StopTimers();
  // The first shown log of the lowest river lane, the frog on its left part.
  Sprite log = game->imgLog(0);
  for (int i = 0; i < game->imgLog.size(); ++i) {
    Sprite l = game->imgLog(i);
    if (l.Visible() && l.Top() == 2760 && l.Left() > 600 && l.Left() < 6000) log = l;
  }
  ASSERT_EQ(log.Top(), 2760);
  Frog().Top(2760);
  Frog().Left(log.Left() + 300);
  Expect("riding");
}

TEST_F(GoldenFrames, ACarIsDrawnOverTheFrogItHits) {
  Start();
  StopTimers();
  Sprite car = game->imgCar(1);
  ASSERT_TRUE(car.Visible());
  Frog().Top(car.Top());
  Frog().Left(car.Left() + 150);
  Expect("run-over");
}

TEST_F(GoldenFrames, ATenDigitScoreIsNarrowedIntoItsLabel) {
  Start();
  StopTimers();
  game->lngScore = 2147483600;
  game->scoreTimer_Timer();
  Expect("ten-digits");
  const Composer& c = hb.composer();
  bool narrowed = false;
  for (const TextRun& r : c.runs()) {
    if (r.text == " 2147483600") {
      narrowed = r.narrowed();
      EXPECT_FLOAT_EQ(r.fitted, static_cast<float>(r.box.x1 - r.box.x0));
    }
  }
  EXPECT_TRUE(narrowed);
}

TEST_F(GoldenFrames, AFrogOverTheScoreOnScreensOfAWholeAndAFractionalScale) {
  Start();
  StopTimers();
  game->lngScore = 1234;
  game->scoreTimer_Timer();
  // The frog stands over the score's first digits: their text shows only around it.
  const Element& score = game->field.at(game->field.find("lblScore"));
  Frog().Top(0);
  Frog().Left(score.left);
  struct Case {
    const char* name;
    int w, h;
    bool whole;
  };
  for (const Case& c : {Case{"device-2x", 1202, 866, true}, Case{"device-fraction", 1000, 600, false}}) {
    SCOPED_TRACE(c.name);
    ExpectDevice(c.name, c.w, c.h);
    const ScreenPlanner& planner = hb.planner();
    const Placement& p = planner.last().placement;
    EXPECT_EQ(p.whole, c.whole);
    // Wherever the frog's picture is opaque, the screen shows the enlarged field: no text.
    const Composer& composer = hb.composer();
    std::vector<uint32_t> enlarged(static_cast<size_t>(p.w) * static_cast<size_t>(p.h));
    enlarge(planner.last(), composer.frame(), {p.x, p.y, p.w, p.h}, enlarged.data(), p.w);
    const Pixels& frog = composer.picture(Frog().GetPicture().id);
    const int fx = static_cast<int>(score.left / 15);
    int opaque = 0;
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x < p.w; ++x) {
        const int sx = static_cast<int>(x / p.scale) - fx, sy = static_cast<int>(y / p.scale);
        if (sx < 0 || sx >= frog.width || sy >= frog.height) continue;
        if (frog.argb[static_cast<size_t>(sy * frog.width + sx)] >> 24 != 255) continue;
        ++opaque;
        ASSERT_EQ(hb.device()[static_cast<size_t>((p.y + y) * c.w + p.x + x)],
                  enlarged[static_cast<size_t>(y * p.w + x)])
            << x << "," << y;
      }
    }
    EXPECT_GT(opaque, 100);
  }
}

// The composer draws again only where something moved, and the screen copies only what changed:
// every frame of a game played by script is the same, pixel for pixel, as one made from nothing,
// on screens of a fractional scale (mixed edges between pixels) and of whole ones.
struct Room {
  const char* name;
  int w, h;
  friend void PrintTo(const Room& room, std::ostream* out) { *out << room.name; }
};
class EveryFrame : public GoldenFrames, public ::testing::WithParamInterface<Room> {};

TEST_P(EveryFrame, OfAScriptedGameIsTheWholeCompositionPixelForPixel) {
  const int kRoomW = GetParam().w, kRoomH = GetParam().h;
  hb.set_room(kRoomW, kRoomH);
  Composer whole;
  ScreenPlanner fresh;  // every frame planned whole, from nothing
  std::vector<uint32_t> screen(static_cast<size_t>(kRoomW) * static_cast<size_t>(kRoomH));
  int frames = 0, partial = 0;
  hb.on_frame = [&] {
    if (HasFatalFailure()) return;  // the first frame that differs says it all
    const Composer& c = hb.composer();
    while (whole.picture_count() < c.picture_count()) whole.add_picture(c.picture(whole.picture_count()));
    whole.redraw_all();
    whole.compose(game->field, HeadlessBackend::fixed_metrics());
    ++frames;
    if (c.changed().size() != 1 || !(c.changed()[0] == FieldBox{0, 0, kW, kH})) ++partial;
    ASSERT_EQ(c.frame(), whole.frame()) << "frame " << frames;
    ASSERT_EQ(c.owner(), whole.owner()) << "frame " << frames;
    ASSERT_EQ(c.runs(), whole.runs()) << "frame " << frames;
    ASSERT_EQ(c.labels_covered(), whole.labels_covered()) << "frame " << frames;
    // Everything planned anew: every pixel of the screen made again from the frame.
    fresh.redraw_all();
    const ScreenPlan& plan = fresh.plan(whole, place_field(kRoomW, kRoomH), kRoomW, kRoomH);
    std::vector<Pixels> texts(whole.runs().size());
    carry_out(plan, whole.frame(), whole.runs(),
              [&](const TextRun& run, const RunDraw& draw) -> const Pixels& {
                return texts[static_cast<size_t>(draw.run)] = HeadlessBackend::block_text(run, draw);
              },
              screen.data(), kRoomW);
    ASSERT_EQ(hb.device(), screen) << "frame " << frames;
  };
  Start();
  // Hops up, aside and back for half a minute: cars, logs, the snake, deaths and the panel.
  const int16_t keys[] = {vk::Up, vk::Up, vk::Left, vk::Up, vk::Right, vk::Up, vk::Down, vk::Up};
  const uint64_t start = hb.now_ms();
  for (int i = 0; i < 100; ++i) hb.press(keys[i % 8], start + 300 * static_cast<uint64_t>(i + 1));
  game->loop.run_for(30000);
  EXPECT_GT(frames, 200);
  EXPECT_GT(partial, frames / 2);
}
INSTANTIATE_TEST_SUITE_P(Screens, EveryFrame,
                         ::testing::Values(Room{"fraction", 1000, 600}, Room{"scale2", 1202, 866},
                                           Room{"scale4", 2404, 1732}),
                         [](const ::testing::TestParamInfo<Room>& room) { return std::string(room.param.name); });

}  // namespace
}  // namespace pondrun
