// Where the field sits in windows of every size, and how its pixels are enlarged.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/sdl_view.h"

namespace pondrun {
namespace {

TEST(PlaceField, WholeFactorsWhereTheyFitWellExactFractionsElsewhere) {
  struct Case {
    double width, height, ratio;
    bool whole;
    double scale;
    int x, y, w, h;  // device pixels
  };
  const Case cases[] = {
      {601, 433, 1, true, 1, 0, 0, 601, 433},
      {1202, 866, 1, true, 2, 0, 0, 1202, 866},
      {1920, 1080, 1, true, 2, 359, 107, 1202, 866},     // 2.49 could fit: 2 fills 80%
      {3840, 2160, 1, true, 4, 718, 214, 2404, 1732},    // 4.99 could fit
      {800, 600, 1, true, 1, 99, 83, 601, 433},          // 1.33: 1 fills 75%
      {1366, 768, 1, false, 768.0 / 433, 150, 0, 1065, 768},  // a laptop: 1 would fill 56%
      {1000, 2000, 1, false, 1000.0 / 601, 0, 640, 1000, 720},
      {1800, 866, 1, true, 2, 299, 0, 1202, 866},
      // Smaller than the field: shrunk by the exact factor, the whole field shows.
      {400, 300, 1, false, 400.0 / 601, 0, 6, 400, 288},
      // CSS pixels on screens of 2 and 3 device pixels each: a laptop, a phone upright and across.
      {1366, 768, 2, true, 3, 464, 118, 1803, 1299},
      {390, 844, 3, false, 1170.0 / 601, 0, 845, 1170, 842},
      {844, 390, 3, false, 1170.0 / 433, 454, 0, 1623, 1170},
      {390, 844, 1, false, 390.0 / 601, 0, 282, 390, 280},
      // A room of no size, or no ratio at all, still places something.
      {0, 0, 0, false, 1.0 / 601, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const Placement p = place_field(c.width, c.height, c.ratio);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.ratio);
    EXPECT_EQ(p.whole, c.whole);
    EXPECT_NEAR(p.scale, c.scale, 1e-9);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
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
