// Where the field sits in windows of every size, and how its pixels are enlarged.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/sdl_view.h"

namespace pondrun {
namespace {

TEST(PlaceField, WholeFactorsWhereTheyFitWellSharpFractionsElsewhere) {
  struct Case {
    int width, height;
    bool whole;
    double scale;
    SDL_Rect area;
  };
  const Case cases[] = {
      {601, 433, true, 1, {0, 0, 601, 433}},
      {1202, 866, true, 2, {0, 0, 1202, 866}},
      {1920, 1080, true, 2, {359, 107, 1202, 866}},     // 2.49 could fit: 2 fills 80%
      {3840, 2160, true, 4, {718, 214, 2404, 1732}},    // 4.99 could fit
      {800, 600, true, 1, {99, 83, 601, 433}},          // 1.33: 1 fills 75%
      {1366, 768, false, 768.0 / 433, {150, 0, 1065, 768}},  // 1 would fill 56%
      {1000, 2000, false, 1000.0 / 601, {0, 640, 1000, 720}},
      {1800, 866, true, 2, {299, 0, 1202, 866}},
      {400, 300, true, 1, {0, 0, 601, 433}},  // smaller than the field: its top-left part
  };
  for (const Case& c : cases) {
    const FieldPlacement p = place_field(c.width, c.height);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(p.whole, c.whole);
    EXPECT_NEAR(p.scale, c.scale, 1e-9);
    EXPECT_EQ(p.area.x, c.area.x);
    EXPECT_EQ(p.area.y, c.area.y);
    EXPECT_EQ(p.area.w, c.area.w);
    EXPECT_EQ(p.area.h, c.area.h);
  }
}

// How many target pixels' worth of each source pixel the taps show.
std::vector<double> coverage(const std::vector<Tap>& taps, int source) {
  std::vector<double> shown(static_cast<size_t>(source));
  for (const Tap& t : taps) {
    shown[static_cast<size_t>(t.first)] += 1 - t.next / 256.0;
    if (t.next) shown[static_cast<size_t>(t.first + 1)] += t.next / 256.0;
  }
  return shown;
}

TEST(SharpTaps, AWholeFactorRepeatsEachPixelAndMixesNothing) {
  for (int k : {1, 2, 4}) {
    const std::vector<Tap> taps = sharp_taps(601, 601 * k, k);
    ASSERT_EQ(taps.size(), static_cast<size_t>(601 * k));
    for (int i = 0; i < 601 * k; ++i) {
      EXPECT_EQ(taps[static_cast<size_t>(i)].first, i / k) << k << ": " << i;
      EXPECT_EQ(taps[static_cast<size_t>(i)].next, 0) << k << ": " << i;
    }
  }
}

TEST(SharpTaps, AFractionGivesEveryPixelTheSameShareAndMixesOnlyAtEdges) {
  for (double scale : {768.0 / 433, 1.5, 2.7, 1.0001}) {
    SCOPED_TRACE(scale);
    const int target = static_cast<int>(std::floor(433 * scale));
    const std::vector<Tap> taps = sharp_taps(433, target, scale);
    // No column wider than another: every source pixel is shown over `scale` pixels, give or
    // take the rounding of the mixing weights and the cut at the far end.
    const std::vector<double> shown = coverage(taps, 433);
    for (size_t i = 0; i + 1 < shown.size(); ++i) ASSERT_NEAR(shown[i], scale, 0.01) << i;
    // A mixed pixel only where an edge between two source pixels falls: at most one per edge.
    int mixed = 0;
    for (size_t i = 0; i < taps.size(); ++i) {
      if (taps[i].next == 0) continue;
      ++mixed;
      // The pixel after a mixed one shows the second of the two.
      if (i + 1 < taps.size()) {
        EXPECT_EQ(taps[i + 1].first, taps[i].first + 1) << i;
      }
    }
    EXPECT_LE(mixed, 433);
    // Pure pixels in between: at least floor(scale) - 1 of each source pixel stay unmixed.
    int pure = 0;
    for (const Tap& t : taps) pure += t.next == 0;
    EXPECT_GE(pure, static_cast<int>(432 * (std::floor(scale) - 1)));
  }
}

}  // namespace
}  // namespace pondrun
