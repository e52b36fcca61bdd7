// The composer: what covers what, and how captions are broken and fitted.
#include <gtest/gtest.h>

#include "field_parts.h"
#include "platform/composer.h"
#include "platform/headless/headless.h"

namespace pondrun {
namespace {

using testing::kW;
using testing::label;
using testing::sprite;

TEST(Composer, ASpriteInFrontOfALabelHidesItsTextWhereItsPixelsShow) {
  Composer c;
  // 4 x 1 pixels: opaque red, transparent, opaque red, transparent.
  const int id = c.add_picture({4, 1, {0xffff0000, 0, 0xffff0000, 0}});
  Playfield field;
  field.elements.push_back(label(0, 0, 1500, 450, "8"));
  field.elements.push_back(sprite(id, 150, 150, 4, 1));
  c.compose(field, HeadlessBackend::fixed_metrics());
  const auto at = [](int x, int y) { return static_cast<size_t>(y) * kW + static_cast<size_t>(x); };
  EXPECT_EQ(c.owner()[at(0, 0)], 1);
  EXPECT_EQ(c.owner()[at(10, 10)], 0);  // under the sprite's red
  EXPECT_EQ(c.owner()[at(11, 10)], 1);  // its transparent pixel leaves the label showing
  EXPECT_EQ(c.owner()[at(12, 10)], 0);
  EXPECT_EQ(c.owner()[at(100, 0)], 0);  // outside the label
  EXPECT_EQ(c.frame()[at(10, 10)], 0xffff0000u);
  EXPECT_EQ(c.frame()[at(11, 10)], 0xff000080u);
  EXPECT_TRUE(c.labels_covered());
  // The cover lets the text show exactly where the label does.
  Composer& m = c;
  EXPECT_EQ(m.cover()[at(0, 0)], 0u);
  EXPECT_EQ(m.cover()[at(11, 10)], 0u);
  EXPECT_EQ(m.cover()[at(10, 10)], 0xffff0000u);
  EXPECT_EQ(m.cover()[at(100, 0)], 0xff000000u);
}

TEST(Composer, CaptionsWrapAtSpacesAndLinesStillTooWideAreNarrowed) {
  struct Case {
    float width_twips;
    std::string caption;
    std::vector<std::string> lines;
    std::vector<float> fitted;
  };
  // 14.4 px a character, so "88 88" is 72 px and "88" 28.8 px.
  const Case cases[] = {
      {1500, "88 88", {"88 88"}, {72}},                 // 100 px: one line
      {900, "88 88", {"88", "88"}, {28.8f, 28.8f}},     // 60 px: two lines
      {600, " 123456", {" 123456"}, {40}},              // 40 px: a number is never broken
      {1500, "8\n88", {"8", "88"}, {14.4f, 28.8f}},     // line breaks stay
      {1500, "", {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    Composer c;
    Playfield field;
    field.elements.push_back(label(0, 0, k.width_twips, 1500, k.caption));
    c.compose(field, HeadlessBackend::fixed_metrics());
    ASSERT_EQ(c.runs().size(), k.lines.size());
    EXPECT_FALSE(c.labels_covered());  // nothing stands in front: the runs need no cover
    for (size_t i = 0; i < k.lines.size(); ++i) {
      const TextRun& r = c.runs()[i];
      EXPECT_EQ(r.text, k.lines[i]);
      EXPECT_FLOAT_EQ(r.fitted, k.fitted[i]);
      EXPECT_FLOAT_EQ(r.y, 28.8f * static_cast<float>(i));
      EXPECT_EQ(r.label, 1);
    }
  }
}

TEST(Composer, LinesBelowTheLabelAndHiddenLabelsMakeNoRuns) {
  Composer c;
  Playfield field;
  field.elements.push_back(label(0, 0, 450, 450, "8 8 8"));  // 30 x 30 px: room for two lines
  field.elements.push_back(label(0, 1500, 1500, 450, "hidden"));
  field.elements.back().visible = false;
  c.compose(field, HeadlessBackend::fixed_metrics());
  ASSERT_EQ(c.runs().size(), 2u);
  EXPECT_EQ(c.runs()[1].text, "8");
}

}  // namespace
}  // namespace pondrun
