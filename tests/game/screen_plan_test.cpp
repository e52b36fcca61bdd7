// The screen plan: what is copied again after a change, and where text may show, at whole and
// fractional scales.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "field_parts.h"
#include "platform/composer.h"
#include "platform/headless/headless.h"
#include "platform/screen_plan.h"

namespace pondrun {
namespace {

using testing::kW;
using testing::label;
using testing::sprite;

struct Room {
  int w, h;
};
// 1x, 2x and a fraction (1.66 device pixels a field pixel) with a letterbox at the sides.
const Room kRooms[] = {{601, 433}, {1202, 866}, {1200, 720}};

using PixelSet = std::set<std::pair<int, int>>;

PixelSet pixels_of(const std::vector<DeviceRect>& rects, bool* overlap = nullptr) {
  PixelSet out;
  for (const DeviceRect& r : rects) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        if (!out.insert({x, y}).second && overlap) *overlap = true;
      }
    }
  }
  return out;
}

// A label with a 4x4 opaque sprite over its middle, and a sprite elsewhere on the field.
class ScreenPlanTest : public ::testing::Test {
 protected:
  ScreenPlanTest() {
    picture = composer.add_picture({4, 4, std::vector<uint32_t>(16, 0xffff0000)});
    field.elements.push_back(label(1500, 1500, 1500, 600, "8888 8888"));
    field.elements.push_back(sprite(picture, 2250, 1650));
    field.elements.push_back(sprite(picture, 6000, 4500));
  }
  const ScreenPlan& Plan(const Room& room) {
    composer.compose(field, HeadlessBackend::fixed_metrics());
    return planner.plan(composer, place_field(room.w, room.h), room.w, room.h);
  }

  Composer composer;
  ScreenPlanner planner;
  Playfield field;
  int picture = 0;
};

TEST_F(ScreenPlanTest, AMovedSpriteIsCopiedAgainWhereItStoodAndWhereItStandsOnly) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(::testing::Message() << room.w << "x" << room.h);
    field.elements[2] = sprite(picture, 6000, 4500);
    planner.redraw_all();
    const ScreenPlan& first = Plan(room);
    EXPECT_TRUE(first.clear);
    const Placement p = first.placement;
    long area = 0;
    for (const DeviceRect& r : first.copies) area += static_cast<long>(r.w) * r.h;
    ASSERT_EQ(area, static_cast<long>(p.w) * p.h);  // the whole field, once
    // The lone sprite moves 2 field pixels right and down.
    field.elements[2].left += 30;
    field.elements[2].top += 30;
    const ScreenPlan& next = Plan(room);
    EXPECT_FALSE(next.clear);
    EXPECT_TRUE(next.runs.empty());  // the label is far away: its text stays as it is
    bool overlap = false;
    const PixelSet copied = pixels_of(next.copies, &overlap);
    EXPECT_FALSE(overlap);
    // Field pixels 400..406 x 300..306: old and new places together, and not much more (at a
    // fraction, the mixed edge pixels around them).
    const int x0 = p.x + static_cast<int>(400 * p.scale), x1 = p.x + static_cast<int>(406 * p.scale);
    const int y0 = p.y + static_cast<int>(300 * p.scale), y1 = p.y + static_cast<int>(306 * p.scale);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) ASSERT_TRUE(copied.count({x, y})) << x << "," << y;
    }
    const double side = 6 * p.scale + 2;
    EXPECT_LE(copied.size(), static_cast<size_t>(side * side));
  }
}

TEST_F(ScreenPlanTest, TextShowsExactlyWhereItsLabelShowsAndNeverTwice) {
  for (const Room& room : kRooms) {
    SCOPED_TRACE(::testing::Message() << room.w << "x" << room.h);
    planner.redraw_all();
    const ScreenPlan& plan = Plan(room);
    const Placement& p = plan.placement;
    const std::vector<Tap> xs = sharp_taps(kW, p.w, p.scale);
    const std::vector<Tap> ys = sharp_taps(433, p.h, p.scale);
    ASSERT_EQ(plan.runs.size(), 2u);  // "8888" twice: the label is 100 px wide
    for (const RunDraw& draw : plan.runs) {
      bool overlap = false;
      const PixelSet shows = pixels_of(draw.shows, &overlap);
      EXPECT_FALSE(overlap);
      // Every device pixel of the label's box: shown when the field pixel it starts from is the
      // label's own, hidden where the sprite stands (the label is numbered 1).
      int hidden = 0;
      for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
          const int fx = xs[static_cast<size_t>(x)].first, fy = ys[static_cast<size_t>(y)].first;
          if (fx < 100 || fx >= 200 || fy < 100 || fy >= 140) continue;
          const bool own = composer.owner()[static_cast<size_t>(fy) * kW + static_cast<size_t>(fx)] == 1;
          ASSERT_EQ(shows.count({p.x + x, p.y + y}) == 1, own) << x << "," << y;
          hidden += !own;
        }
      }
      EXPECT_GT(hidden, 0);
    }
  }
}

TEST_F(ScreenPlanTest, ANewCaptionIsDrawnOnItsLabelCopiedAgain) {
  const Room room = kRooms[2];
  Plan(room);
  field.elements[0].caption = "88";
  const ScreenPlan& plan = Plan(room);
  EXPECT_FALSE(plan.clear);
  ASSERT_EQ(plan.runs.size(), 1u);
  EXPECT_EQ(composer.runs()[static_cast<size_t>(plan.runs[0].run)].text, "88");
  // The whole label is copied again, so the old second line goes.
  const Placement& p = plan.placement;
  const PixelSet copied = pixels_of(plan.copies);
  for (const auto& [fx, fy] : {std::pair{100, 100}, std::pair{199, 139}, std::pair{150, 130}}) {
    const int x = p.x + static_cast<int>((fx + 0.5) * p.scale), y = p.y + static_cast<int>((fy + 0.5) * p.scale);
    EXPECT_TRUE(copied.count({x, y})) << fx << "," << fy;
  }
  // Nothing changed: nothing to do.
  const ScreenPlan& quiet = Plan(room);
  EXPECT_TRUE(quiet.copies.empty());
  EXPECT_TRUE(quiet.runs.empty());
}

// The frame enlarged into a device, checked against what the taps say each device pixel shows:
// at whole factors (those the compiler knows and one it does not), at a fraction with mixed
// edges, and shrunk; in both pixel orders; for rectangles that cut field pixels anywhere.
TEST(Enlarge, EveryDevicePixelShowsWhatItsTapsSayInTheDevicesOrderAndNothingOutsideIsTouched) {
  std::mt19937 random(7);
  std::vector<uint32_t> frame(static_cast<size_t>(kW) * 433);
  for (uint32_t& c : frame) c = 0xff000000u | (random() & 0xffffffu);
  const auto tapped = [&](int row, const Tap& t) {
    const uint32_t* r = &frame[static_cast<size_t>(row) * kW];
    return t.next ? mix(r[t.first + 1], r[t.first], static_cast<uint32_t>(t.next)) : r[t.first];
  };
  struct Case {
    const char* name;
    int room_w, room_h;
    bool whole_rect;  // also the whole placement at once (the small rooms)
  };
  const Case cases[] = {
      {"1x", 601, 433, true},      {"2x", 1202, 866, true},      {"3x", 1803, 1299, false},
      {"4x", 2404, 1732, false},   {"5x", 3005, 2165, false},    {"fraction", 1366, 768, true},
      {"shrunk", 400, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenPlan plan;
    plan.placement = place_field(c.room_w, c.room_h);
    const Placement& p = plan.placement;
    plan.xs = sharp_taps(kW, p.w, p.scale);
    plan.ys = sharp_taps(433, p.h, p.scale);
    // Cut anywhere: odd corners, a single row and column, the far corner, the whole field.
    std::vector<DeviceRect> rects = {{p.x + 3, p.y + 5, 37, 23},
                                     {p.x + p.w / 2 + 1, p.y + p.h / 3, 1, 1},
                                     {p.x + 1, p.y + p.h / 2 + 1, p.w - 2, 1},
                                     {p.x + p.w - 7, p.y + p.h - 9, 7, 9}};
    if (c.whole_rect) rects.push_back({p.x, p.y, p.w, p.h});
    for (const DeviceRect& r : rects) {
      SCOPED_TRACE(::testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
      // A margin of one pixel all round, and a longer row (pitch) than the rectangle's.
      const int pitch = r.w + 5;
      constexpr uint32_t kUntouched = 0x12345678u;
      std::vector<uint32_t> argb(static_cast<size_t>(pitch) * static_cast<size_t>(r.h + 2), kUntouched);
      std::vector<uint32_t> rgba = argb;
      enlarge(plan, frame, r, &argb[static_cast<size_t>(pitch) + 1], pitch);
      enlarge(plan, frame, r, &rgba[static_cast<size_t>(pitch) + 1], pitch, PixelOrder::Rgba);
      for (int y = -1; y <= r.h; ++y) {
        for (int x = -1; x < pitch - 1; ++x) {
          const size_t at = static_cast<size_t>(y + 1) * static_cast<size_t>(pitch) + static_cast<size_t>(x + 1);
          if (y < 0 || y >= r.h || x < 0 || x >= r.w) {
            ASSERT_EQ(argb[at], kUntouched) << x << "," << y;
            ASSERT_EQ(rgba[at], kUntouched) << x << "," << y;
            continue;
          }
          const Tap& tx = plan.xs[static_cast<size_t>(r.x - p.x + x)];
          const Tap& ty = plan.ys[static_cast<size_t>(r.y - p.y + y)];
          const uint32_t upper = tapped(ty.first, tx);
          const uint32_t want =
              ty.next ? mix(tapped(ty.first + 1, tx), upper, static_cast<uint32_t>(ty.next)) : upper;
          ASSERT_EQ(argb[at], want) << x << "," << y;
          uint8_t bytes[4];
          std::memcpy(bytes, &rgba[at], 4);
          const uint8_t rgba_bytes[4] = {static_cast<uint8_t>(want >> 16), static_cast<uint8_t>(want >> 8),
                                         static_cast<uint8_t>(want), static_cast<uint8_t>(want >> 24)};
          ASSERT_EQ(std::memcmp(bytes, rgba_bytes, 4), 0) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pondrun
