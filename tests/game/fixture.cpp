// A game on the headless backend, in a scratch program directory with stand-in pictures.
#include "fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pondrun::testing {

namespace fs = std::filesystem;

namespace {
// The name is relative to the program directory; the sizes must fit the two bytes each that a GIF
// header gives them.
struct File {
  const char* name;
  int width, height;
};
// Every picture the game reads, with its size in pixels.
const File kPictures[] = {
    {"frogU1.gif", 40, 40},  {"frogU2.gif", 40, 40},  {"frogD1.gif", 40, 40},
    {"frogD2.gif", 40, 40},  {"frogL1.gif", 40, 40},  {"frogL2.gif", 40, 40},
    {"frogR1.gif", 40, 40},  {"frogR2.gif", 40, 40},  {"frogHome.gif", 40, 40},
    {"snake1.gif", 111, 24}, {"snake2.gif", 111, 24},
    {"layout/car_blue_right.gif", 40, 40}, {"layout/car_blue_left.gif", 40, 40},
    {"layout/van_right.gif", 80, 40},      {"layout/van_left.gif", 80, 40},
    {"layout/lorry_right.gif", 120, 40},   {"layout/lorry_left.gif", 120, 40},
    {"layout/log_short.gif", 40, 40},      {"layout/log_middle.gif", 80, 40},
    {"layout/log_long.gif", 120, 40},      {"layout/frog_seated.gif", 40, 40},
    {"layout/frog_life.gif", 40, 40},      {"layout/snake.gif", 111, 24},
};
const char* const kWaves[] = {"Hop.wav", "Die.wav", "Home.wav", "Gribit.wav", "Gameover.wav"};

// Writes the first ten bytes of a GIF: the signature, then width and height, low byte first. A
// width of 111 becomes 0x6f, 0x00. The file stops inside the screen descriptor, so it serves only
// readers that need no more than the size.
void write_gif_header(const fs::path& p, int w, int h) {
  std::ofstream out(p, std::ios::binary);
  const unsigned char head[] = {'G', 'I', 'F', '8', '9', 'a',
                                static_cast<unsigned char>(w & 0xff),
                                static_cast<unsigned char>(w >> 8),
                                static_cast<unsigned char>(h & 0xff),
                                static_cast<unsigned char>(h >> 8)};
  out.write(reinterpret_cast<const char*>(head), sizeof head);
}

void write_bmp_header(const fs::path& p, int w, int h) {
  // The bytes not named here start as zero. Width lies at offset 18 and height at 22, four bytes
  // each in a BMP; only the low two are set, so 121 x 73 gives 0x79 and 0x49.
  unsigned char head[26] = {'B', 'M'};
  head[18] = static_cast<unsigned char>(w & 0xff);
  head[19] = static_cast<unsigned char>(w >> 8);
  head[22] = static_cast<unsigned char>(h & 0xff);
  head[23] = static_cast<unsigned char>(h >> 8);
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
}
}  // namespace

ProgramDir::ProgramDir() {
  // mkdtemp writes the unique ending over the six X's, so it needs a buffer it may change; each
  // object thus gets a directory of its own.
  std::string templ = (fs::temp_directory_path() / "pondrun-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = templ;
  // The folder must exist before the loop below, since opening an ofstream does not create
  // directories.
  fs::create_directories(fs::path(path_) / "layout");
  for (const File& f : kPictures) write_gif_header(fs::path(path_) / f.name, f.width, f.height);
  write_bmp_header(fs::path(path_) / "layout/bay.bmp", 121, 73);
  for (const char* w : kWaves) std::ofstream(fs::path(path_) / w) << "RIFF";
}

ProgramDir::~ProgramDir() {
  // With an error code remove_all reports failure instead of throwing, and an exception leaving a
  // destructor would end the whole test run.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// Removing a name that is not there is no error, so a misspelt name leaves the directory as it
// was.
void ProgramDir::remove(const std::string& name) const { fs::remove(fs::path(path_) / name); }

// Members are built in declaration order: the files exist before the backend takes their path, and
// the backend before the game that uses it.
GameTest::GameTest() : hb(dir.path()), game(std::make_unique<frmPondrun>(hb)) {}

void GameTest::Start() { ASSERT_TRUE(game->Start()); }

void GameTest::Press(int16_t key, int16_t shift) {
  // Stamped with the present virtual time, the key is already due, so a run of zero milliseconds
  // handles it.
  hb.press(key, hb.now_ms(), shift);
  game->loop.run_for(0);
}

void GameTest::StopTimers() {
  for (Timer* t : {&game->collisionTimer, &game->gameTimer, &game->roadTimer, &game->riverTimer,
                   &game->snakeTimer, &game->scoreTimer}) {
    t->Enabled(false);
  }
}

std::vector<std::string> GameTest::SoundNames() const {
  std::vector<std::string> names;
  for (const auto& s : hb.sounds) names.push_back(fs::path(s.path).filename().string());
  return names;
}

std::string GameTest::PictureName(Sprite s) const {
  const std::string path = hb.picture_path(s.GetPicture().id);
  // Unlike Program::PictureName this keeps the folder: "layout/snake.gif", not "snake.gif".
  const fs::path rel = fs::path(path).lexically_relative(dir.path());
  return rel.string();
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

std::vector<std::string> JournalBackend::Entries(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& e : journal) {
    // Searching backwards from position 0 can match only at the start, so this is a plain prefix
    // test; an empty prefix returns every entry.
    if (e.rfind(prefix, 0) == 0) found.push_back(e);
  }
  return found;
}

void JournalBackend::sleep_ms(uint32_t ms) {
  // The entry comes first, then the callback, then the wait: on_pause sees its own pause in the
  // journal and the clock still at the pause's start.
  journal.push_back("pause " + std::to_string(ms));
  if (on_pause) on_pause(ms);
  HeadlessBackend::sleep_ms(ms);
}

void JournalBackend::present(const Playfield& field) {
  journal.push_back("repaint");
  HeadlessBackend::present(field);
}

void JournalBackend::present_sprite(const Playfield& field, int element) {
  // The picture's name is taken now, so a later change of picture does not alter the entry.
  journal.push_back("sprite " + FileName(picture_path(field.at(element).picture.id)));
  HeadlessBackend::present_sprite(field, element);
}

void JournalBackend::open_message_box(const std::string& title, const std::string& text) {
  journal.push_back("prompt");
  HeadlessBackend::open_message_box(title, text);
}

Picture JournalBackend::load_picture(const std::string& path, int width, int height) {
  // Noted before the load is tried, so a load that throws still leaves its entry.
  journal.push_back("load " + FileName(path));
  return HeadlessBackend::load_picture(path, width, height);
}

int32_t JournalBackend::play_sound(const std::string& path, uint32_t flags) {
  journal.push_back("sound " + FileName(path));
  if (on_sound) on_sound(FileName(path));
  return HeadlessBackend::play_sound(path, flags);
}

Program::Program(const ProgramDir& dir) : hb(dir.path()), game(hb) {}

bool Program::Press(int16_t key) {
  hb.press(key, hb.now_ms());
  return game.loop.run_for(0);
}

void Program::StopTimers() {
  for (Timer* t : {&game.collisionTimer, &game.gameTimer, &game.roadTimer, &game.riverTimer,
                   &game.snakeTimer, &game.scoreTimer}) {
    t->Enabled(false);
  }
}

void Program::Elapse(uint32_t ms) {
  // The qualified call goes past the journaling override, so neither a journal entry nor on_pause
  // results; the base class still records a pause, which the next line takes off.
  hb.HeadlessBackend::sleep_ms(ms);
  hb.pauses.pop_back();  // not a pause of the game's
}

bool Program::StartStill() {
  if (!Start()) return false;
  // Start() switches the timers on, so they can be stopped only after it. The journal is cleared
  // last; the sound and pause lists are not.
  StopTimers();
  hb.journal.clear();
  return true;
}

void RulesTest::StartStill() { ASSERT_TRUE(p.StartStill()); }

std::vector<std::string> Program::SoundNames() const {
  std::vector<std::string> names;
  for (const auto& s : hb.sounds) names.push_back(FileName(s.path));
  return names;
}

}  // namespace pondrun::testing
