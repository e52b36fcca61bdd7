// The desktop's icons: every size drawn at that size from the icon's shapes, and the SVG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_readers.hpp"
#include "colours.hpp"
#include "pictures.hpp"
#include "vector.hpp"

namespace pondrun::art::testing {
namespace {

using namespace colour;

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

int channel(Colour c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// True when every aligned k x k block of the picture is one colour, as in a picture blown up k
// times from a smaller one.
bool blown_up(const Canvas& picture, int k) {
    for (int by = 0; by < picture.height(); by += k)
        for (int bx = 0; bx < picture.width(); bx += k)
            for (int y = by; y < by + k; ++y)
                for (int x = bx; x < bx + k; ++x)
                    if (picture.at(x, y) != picture.at(bx, by)) return false;
    return true;
}

class DesktopIconTest : public ::testing::TestWithParam<int> {};

// Every size shows the icon as described: opaque, a navy frame, the yellow field, the bright
// green frog in the upper part and dark lettering along the bottom, cut off by the frame.
TEST_P(DesktopIconTest, ShowsTheIconAtItsSize) {
    const int n = GetParam();
    const Canvas icon = load_picture(layout_dir() / ("pondrun-" + std::to_string(n) + ".png"));
    ASSERT_EQ(icon.width(), n);
    ASSERT_EQ(icon.height(), n);
    EXPECT_EQ(count_colour(icon, kClear, 0, n), 0) << "the icon has no see-through pixels";
    const int unit = n / 16;  // the frame is 2 of the icon's 32 units wide
    for (int i = 0; i < n; i += unit)
        for (const auto& [x, y] : {std::pair{i, 0}, {0, i}, {n - 1, i}, {i, n - 1}}) {
            ASSERT_EQ(icon.at(x, y), kIconFrame) << "frame at " << x << "," << y;
        }
    EXPECT_GT(count_colour(icon, kIconField, 0, n), n * n / 8) << "the yellow field";
    EXPECT_GT(count_colour(icon, kFrogGreen, 0, n, 0, n * 22 / 32), n * n / 8) << "the frog, above the name";

    // The lettering darkens the field below the frog; its rightmost mark touches the frame.
    int right_edge = -1;
    for (int y = n * 24 / 32; y < n * 29 / 32; ++y)
        for (int x = unit; x < n - unit; ++x)
            if (channel(icon.at(x, y), 16) < 0xE0) right_edge = std::max(right_edge, x);
    EXPECT_EQ(right_edge, n - unit - 1);
}

// The larger icons are drawn at their own size: none is a smaller picture blown up.
TEST_P(DesktopIconTest, IsNotABlowUp) {
    const int n = GetParam();
    const Canvas icon = load_picture(layout_dir() / ("pondrun-" + std::to_string(n) + ".png"));
    for (int k = 2; k <= n / 16; ++k) {
        if (n % k == 0) {
            EXPECT_FALSE(blown_up(icon, k)) << n << " px is a " << k << " times blow-up";
        }
    }
}

std::string size_name(const ::testing::TestParamInfo<int>& size) { return std::to_string(size.param) + "px"; }
INSTANTIATE_TEST_SUITE_P(Sizes, DesktopIconTest, ::testing::ValuesIn(kSizes), size_name);

// The shapes drawn at 32 pixels match the window icon drawn pixel by pixel, away from the edges
// that the shapes smooth.
TEST(DesktopIcon, ShapesMatchTheWindowIcon) {
    const Canvas pixels = icon(), shapes = icon_drawing().rasterised(32);
    int close = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Colour a = pixels.at(x, y), b = shapes.at(x, y);
            int diff = 0;
            for (int shift : {0, 8, 16}) diff += std::abs(channel(a, shift) - channel(b, shift));
            if (diff < 96) ++close;
        }
    EXPECT_GT(close, 32 * 32 * 85 / 100);
}

// The Windows program's icon file holds every size, each the desktop's picture of that size.
TEST(DesktopIcon, WindowsIconHoldsEverySize) {
    const std::vector<IconImage> images = read_ico(layout_dir() / "pondrun.ico");
    ASSERT_EQ(images.size(), std::size(kSizes));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int n = kSizes[i];
        EXPECT_EQ(images[i].width, n);
        EXPECT_EQ(images[i].height, n);
        EXPECT_EQ(images[i].bits, 32);
        EXPECT_EQ(images[i].picture, load_picture(layout_dir() / ("pondrun-" + std::to_string(n) + ".png"))) << n;
    }
}

TEST(DesktopIcon, SvgIsTheIconsShapes) {
    std::ifstream in(layout_dir() / "pondrun.svg");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), icon_drawing().svg(256));
    EXPECT_NE(text.str().find("viewBox=\"0 0 32 32\""), std::string::npos);
}

// The shape drawing: each pixel the mean of its samples; shapes cover the earlier ones.
TEST(Drawing, RasterisesAndWritesEveryShape) {
    Drawing d(4);
    d.rect(0, 0, 4, 4, 0x0000FF);
    d.rect(0, 0, 1, 4, 0xFF0000);                    // covers the left half of pixel 0 at 2 px
    d.ellipse(3, 1, 1, 1, 0x00FF00);                 // fills most of the top-right pixel
    d.stroke({{0.5, 3.5}}, 1, 0xFFFFFF);             // one point: a round dot
    const Canvas two = d.rasterised(2), four = d.rasterised(4);
    EXPECT_EQ(two.at(0, 0), 0x800080u) << "half red, half blue";
    EXPECT_EQ(four.at(0, 0), 0xFF0000u);
    EXPECT_EQ(four.at(1, 0), 0x0000FFu);
    EXPECT_GT(channel(four.at(3, 0), 8), 0x80) << "mostly the ellipse's green";
    EXPECT_GT(channel(four.at(0, 3), 8), 0x80) << "mostly the dot's white";
    EXPECT_EQ(d.svg(8),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 4 4\">\n"
              "  <rect x=\"0\" y=\"0\" width=\"4\" height=\"4\" fill=\"#0000FF\"/>\n"
              "  <rect x=\"0\" y=\"0\" width=\"1\" height=\"4\" fill=\"#FF0000\"/>\n"
              "  <ellipse cx=\"3\" cy=\"1\" rx=\"1\" ry=\"1\" fill=\"#00FF00\"/>\n"
              "  <polyline points=\"0.5,3.5 0.5,3.5 \" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"round\" "
              "stroke-linejoin=\"round\" stroke=\"#FFFFFF\"/>\n"
              "</svg>\n");
}

}  // namespace
}  // namespace pondrun::art::testing
