// The window's design layout, written front to back the way a player sees the overlaps.
#include "shell/layout.h"

#include <algorithm>
#include <string>

namespace pondrun {

namespace {

// Builds the playfield the game starts from. Small factories turn places in twips into elements,
// design_layout lists them front to back, and the finished list is reversed into the back-to-front
// order the playfield keeps. The game object then loads a stored picture for every sprite at the
// pixel size worked out here, and finds its sprites and labels by the names given here.
constexpr Color kYellow{255, 255, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kGreen{0, 128, 0};
constexpr Color kDarkGreen{0, 64, 0};
constexpr Color kTeal{0, 192, 192};
constexpr Color kRoadGrey{64, 64, 64};

// The index must equal the row's position in its table: design_layout picks rows by position but
// numbers the sprites by this field. Height is left out because cars and logs are all 600 twips
// high.
struct Placed {
  int index;
  float left, top, width;
  const char* picture;
};

// An index of -1 marks a sprite outside any numbered set, such as the snake.
Element sprite(const char* name, int index, float left, float top, float width, float height,
               const char* picture, bool visible) {
  Element e;
  e.kind = ElementKind::Sprite;
  e.name = name;
  e.index = index;
  e.left = left;
  e.top = top;
  e.width = width;
  e.height = height;
  e.picture_file = picture;
  // The stored file must have exactly this size, or loading it ends the program. 600 twips give 40
  // pixels and the snake's 1665 give 111; the division drops any remainder.
  e.picture_width = static_cast<int>(width) / kTwipsPerPixel;
  e.picture_height = static_cast<int>(height) / kTwipsPerPixel;
  e.visible = visible;
  return e;
}

Element label(const char* name, const char* caption, float left, float top, float width,
              float height, Color text, Color back, const char* font) {
  Element e;
  e.kind = ElementKind::Label;
  e.name = name;
  e.caption = caption;
  e.left = left;
  e.top = top;
  e.width = width;
  e.height = height;
  e.fore = text;
  e.back = back;
  e.font = Font{font, 18, true};
  return e;
}

Element shape(const char* name, float top, float height, Color fill) {
  Element e;
  e.kind = ElementKind::Shape;
  e.name = name;
  e.left = 0;
  e.top = top;
  e.width = kFieldWidthTwips;
  e.height = height;
  e.back = fill;
  return e;
}

Element line(const char* name, float y, Color colour, LineStyle style) {
  Element e;
  e.kind = ElementKind::Line;
  e.name = name;
  e.left = 0;
  e.top = y;
  e.width = 9000;
  e.height = 0;
  e.fore = colour;
  e.style = style;
  return e;
}

// Cars, 600 twips high. Every vehicle faces the way its lane travels: the top lane (cars 0 to
// 3) moves right, the two lower lanes move left.
const Placed kCars[] = {
    {0, 240, 3960, 1800, "lorry_right.gif"},  {1, 3120, 3960, 1200, "van_right.gif"},
    {2, 5760, 3960, 600, "car_blue_right.gif"}, {3, 7440, 3960, 600, "car_blue_right.gif"},
    {4, 600, 4560, 1200, "van_left.gif"},      {5, 2640, 4560, 600, "car_blue_left.gif"},
    {6, 4560, 4560, 1200, "van_left.gif"},     {7, 7080, 4560, 1200, "van_left.gif"},
    {8, 960, 5160, 600, "car_blue_left.gif"},  {9, 2880, 5160, 1800, "lorry_left.gif"},
    {10, 5880, 5160, 600, "car_blue_left.gif"}, {11, 7800, 5160, 1200, "van_left.gif"},
};

// Indices run row by row: 0 to 4, 5 to 8 and 9 to 11. NewGame sets the speeds by these same
// ranges, so a log moved to another row needs its range changed there too.
const Placed kLogs[] = {
    {0, 120, 1560, 1200, "log_middle.gif"},  {1, 1920, 1560, 1800, "log_long.gif"},
    {2, 4560, 1560, 600, "log_short.gif"},   {3, 5880, 1560, 1200, "log_middle.gif"},
    {4, 7680, 1560, 1200, "log_middle.gif"}, {5, 480, 2160, 600, "log_short.gif"},
    {6, 2160, 2160, 1800, "log_long.gif"},   {7, 4920, 2160, 1200, "log_middle.gif"},
    {8, 6840, 2160, 1800, "log_long.gif"},   {9, 240, 2760, 1800, "log_long.gif"},
    {10, 3600, 2760, 1200, "log_middle.gif"}, {11, 6120, 2760, 1800, "log_long.gif"},
};

// The bay pictures, by name, with their Left. Neighbours overlap by 15 twips.
const std::pair<const char*, float> kBays[] = {
    {"Image5", 7200}, {"Image4", 5400}, {"Image3", 1800}, {"Image2", 0}, {"Image1", 3600}};

}  // namespace

Playfield design_layout() {
  std::vector<Element> front_to_back;
  auto add = [&](Element e) { front_to_back.push_back(std::move(e)); };

  // First in the list means in front of everything else. The snake starts hidden.
  add(sprite("imgSnake", -1, 3720, 3480, 1665, 360, "snake.gif", false));
  // The splash band covers the river exactly; the title stands on its first line.
  add(label("lblSplash", "                                P O N D R U N", 0, 1560, 9015, 1815,
            kWhite, kDarkGreen, "Bangle"));
  add(label("lblLevel", "0", 8160, 0, 855, 495, kWhite, kGreen, "Arial"));
  add(label("Label1", "Seviye:", 6840, 0, 1335, 495, kYellow, kGreen, "Arial"));
  // Cars come before frogs, lines and road, so they are drawn over all of them.
  for (int i : {10, 9, 11, 7, 3, 2, 6, 5, 1, 8, 4, 0}) {
    const Placed& c = kCars[i];
    add(sprite("imgCar", c.index, c.left, c.top, c.width, 600, c.picture, true));
  }
  for (int k = 4; k >= 0; --k) {
    // Each frog sits 600 twips right of and 480 below its bay's corner: frog 1 at 2400, 960 in the
    // bay at 1800, 480.
    add(sprite("imgFrog", k, 600.0f + 1800.0f * k, 960, 600, 600, "frog_seated.gif", true));
  }
  add(line("Line7", 4680, kWhite, LineStyle::Solid));
  add(line("Line6", 4560, kWhite, LineStyle::Solid));
  add(line("Line5", 5160, kWhite, LineStyle::Dashed));
  add(line("Line4", 5640, kYellow, LineStyle::Solid));
  add(line("Line3", 5760, kYellow, LineStyle::Solid));
  add(line("Line2", 3960, kYellow, LineStyle::Solid));
  add(line("Line1", 4080, kYellow, LineStyle::Solid));
  for (int i : {11, 10, 9, 8, 7, 6, 5, 4, 2, 3, 1, 0}) {
    const Placed& l = kLogs[i];
    add(sprite("imgLog", l.index, l.left, l.top, l.width, 600, l.picture, true));
  }
  // The life icons: one 40 by 40 picture shrunk into 375 twips; index 0 is the right-most.
  for (int k = 4; k >= 0; --k) {
    // Lefts run from 8520 for index 0 down to 6600 for index 4.
    Element life = sprite("imgLife", k, 8520.0f - 480.0f * k, 6000, 375, 375, "frog_life.gif",
                          false);
    life.stretch = true;
    // Replaces the 25 pixels that 375 twips would give, since the file itself is 40 by 40.
    life.picture_width = life.picture_height = 40;
    add(std::move(life));
  }
  add(label("lblHighScore", "0", 5040, 0, 1815, 495, kWhite, kGreen, "Arial"));
  add(label("lblHScore", "En Yüksek :", 2640, 0, 2415, 495, kYellow, kGreen, "Arial"));
  add(label("lblScore", "0", 1440, 0, 1215, 495, kWhite, kGreen, "Arial"));
  add(label("lblScor", "Skor:", 0, 0, 1455, 495, kYellow, kGreen, "Arial"));
  // Each band starts 15 twips above the end of the one over it and is drawn in front of it: the
  // river ends at 3375, the centre grass starts at 3360.
  add(shape("shpBottomGrass", 5760, 735, kGreen));
  add(shape("shpRoad", 3960, 1815, kRoadGrey));
  add(shape("shpCentreGrass", 3360, 615, kGreen));
  add(shape("shpRiver", 1560, 1815, kTeal));
  for (const auto& [name, left] : kBays) {
    add(sprite(name, -1, left, 480, 1815, 1095, "bay.bmp", true));
  }

  Playfield field;
  // Reversing puts the bays first, at the very back, and the snake last.
  field.elements.assign(front_to_back.rbegin(), front_to_back.rend());
  return field;
}

}  // namespace pondrun
