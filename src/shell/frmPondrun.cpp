// The game object's construction: playfield, stored pictures, timers, key event.
#include "shell/frmPondrun.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "shell/layout.h"

namespace pondrun {

namespace {
// Loads the stored picture of every sprite of the layout; a missing one, or one of another size
// than its sprite, ends the program with a message that names it.
Playfield loaded_layout(Backend& backend) {
  Playfield field = design_layout();
  const std::string folder = backend.program_dir() + kPathSeparator + kLayoutFolder + kPathSeparator;
  for (Element& e : field.elements) {
    if (e.kind == ElementKind::Sprite) {
      e.picture = backend.load_picture(folder + e.picture_file, e.picture_width, e.picture_height);
    }
  }
  return field;
}
}  // namespace

frmPondrun::frmPondrun(Backend& backend)
    : field(loaded_layout(backend)),
      loop(backend, field, kProgramTitle),
      imgCar(field, "imgCar"),
      imgLog(field, "imgLog"),
      imgFrog(field, "imgFrog"),
      imgLife(field, "imgLife"),
      imgSnake(field, field.find("imgSnake")),
      lblScore(field, field.find("lblScore")),
      lblHighScore(field, field.find("lblHighScore")),
      lblLevel(field, field.find("lblLevel")),
      lblSplash(field, field.find("lblSplash")),
      collisionTimer(loop.add_timer("collisionTimer", 20, [this] { collisionTimer_Timer(); })),
      gameTimer(loop.add_timer("gameTimer", 50, [this] { gameTimer_Timer(); })),
      roadTimer(loop.add_timer("roadTimer", 80, [this] {
        roadTimer_Timer();
        NoteTraffic("road", imgCar, intCarSpeed, roadTimer);
      })),
      riverTimer(loop.add_timer("riverTimer", 80, [this] {
        riverTimer_Timer();
        NoteTraffic("river", imgLog, intLogSpeed, riverTimer);
      })),
      snakeTimer(loop.add_timer("snakeTimer", 100, [this] {
        snakeTimer_Timer();
        NoteSnake();
      })),
      scoreTimer(loop.add_timer("scoreTimer", 100, [this] { scoreTimer_Timer(); })),
      app_path_(backend.program_dir()) {
  loop.on_key_down([this](int16_t key, int16_t shift) { Form_KeyDown(key, shift); });
}

void frmPondrun::Run() {
  loop.run([this] { Form_Load(); });
}

bool frmPondrun::Start() {
  return loop.start([this] { Form_Load(); });
}

void frmPondrun::SetTimers(bool on) {
  for (Timer* t : {&snakeTimer, &scoreTimer, &roadTimer, &riverTimer, &collisionTimer, &gameTimer}) {
    t->Enabled(on);
  }
}

void frmPondrun::ShowPicture(Sprite sprite, const std::string& name) {
  const std::string path = ProgramFile(name);
  // A sprite keeps its size: the frog's hop step and the checks that read its Width agree
  // only while every picture it shows has the sprite's own size.
  const Element& e = field.at(sprite.element());
  sprite.SetPicture(loop.backend().load_picture(path, e.picture_width, e.picture_height));
}

namespace {
// Appends " <a>,<b>,..." to a journal line: whole twips, or a step in them.
void append_place(std::string& line, std::initializer_list<float> values) {
  char sep = ' ';
  for (float v : values) {
    line.push_back(sep);
    line.append(std::to_string(std::lround(v)));
    sep = ',';
  }
}
}  // namespace

void frmPondrun::NoteTraffic(const char* what, const SpriteSet& set, const IntegerArray<12>& steps,
                             const Timer& timer) {
  if (!loop.journal_on()) return;
  std::string line = std::to_string(timer.Interval());
  for (int i = 0; i < set.size(); ++i) {
    const Sprite s = set(i);
    if (s.Visible() == 0) continue;
    append_place(line, {s.Left(), s.Top(), s.Width(), static_cast<float>(steps[i])});
  }
  loop.note(what, line);
}

void frmPondrun::NoteSnake() {
  if (!loop.journal_on()) return;
  std::string line = std::to_string(snakeTimer.Interval());
  append_place(line, {imgSnake.Left(), imgSnake.Width(), static_cast<float>(imgSnake.Visible())});
  loop.note("snake", line);
}

int16_t frmPondrun::RandomBelow(int n) {
  // r < 1, but r * n may round up to n in single precision: keep the index inside its set.
  float r = loop.backend().random();
  return std::min<int16_t>(floor_integer(r * static_cast<float>(n)), static_cast<int16_t>(n - 1));
}

}  // namespace pondrun
