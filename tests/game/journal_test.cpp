// The game's opt-in journal (PONDRUN_JOURNAL): off unless named; when on, keys, hops, deaths,
// bays, new frogs, sounds and presents, one line each, in the order they happen and on the
// game's clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/event_loop.h"
#include "platform/journal.h"

namespace pondrun::testing {
namespace {

struct Line {
  uint64_t ms;
  std::string what;
};

// A program whose journal goes to a file of the scratch directory, or nowhere when path is "".
class JournalTest : public ::testing::Test {
 protected:
  void Open(const std::string& path) {
    if (path.empty()) {
      unsetenv("PONDRUN_JOURNAL");
    } else {
      setenv("PONDRUN_JOURNAL", path.c_str(), 1);
    }
    p = std::make_unique<Program>(dir);
    unsetenv("PONDRUN_JOURNAL");
    ASSERT_TRUE(p->StartStill());
  }
  // The lines written since the start, after the first `skip`.
  std::vector<Line> Lines(size_t skip = 0) const {
    std::ifstream in(file_);
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
      std::istringstream fields(text);
      Line l;
      fields >> l.ms;
      std::getline(fields >> std::ws, l.what);
      lines.push_back(l);
    }
    const auto skipped = static_cast<std::ptrdiff_t>(std::min(skip, lines.size()));
    lines.erase(lines.begin(), lines.begin() + skipped);
    return lines;
  }
  static std::vector<std::string> Whats(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(l.what);
    return out;
  }

  ProgramDir dir;
  std::string file_ = dir.path() + "/journal.txt";
  std::unique_ptr<Program> p;
};

TEST_F(JournalTest, OffUnlessNamedAndAFileThatCannotBeOpenedKeepsItOff) {
  for (const std::string& path : {std::string(), dir.path() + "/no/such/folder/journal.txt"}) {
    Open(path);
    EXPECT_TRUE(p->Press(vk::Up)) << path;
    EXPECT_EQ(p->Frog().Top(), 5160) << path;  // the game plays on all the same
  }
  EXPECT_FALSE(std::ifstream(file_).good());
}

TEST_F(JournalTest, AHopIsTheKeyTheSoundTheHopAndThePresentInThatOrder) {
  Open(file_);
  const size_t before = Lines().size();
  const uint64_t t0 = p->hb.now_ms();
  ASSERT_TRUE(p->Press(vk::Up));
  ASSERT_TRUE(p->Press(vk::Left));
  const std::vector<Line> lines = Lines(before);
  EXPECT_EQ(Whats(lines), (std::vector<std::string>{"key 38", "sound Hop.wav", "hop", "present",
                                                    "key 37", "sound Hop.wav", "hop", "present"}));
  for (const Line& l : lines) EXPECT_EQ(l.ms, t0) << l.what;  // no time passes in a hop
}

// A death: the spin's fifteen sprite presents between the death and the new frog, which comes
// after the 2000 ms of blocking pauses on the game's clock; a frog in a bay: the bay, its
// pause, then a new frog, presented.
TEST_F(JournalTest, ADeathAndABayAreWrittenWithTheirPausesOnTheGamesClock) {
  Open(file_);
  size_t before = Lines().size();
  const uint64_t t0 = p->hb.now_ms();
  p->game.KillFrog();
  std::vector<Line> lines = Lines(before);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front().what, "death");
  EXPECT_EQ(lines.front().ms, t0);
  EXPECT_EQ(lines[1].what, "sound Die.wav");
  size_t spin = 0;
  for (const Line& l : lines) spin += l.what == "present sprite" ? 1 : 0;
  EXPECT_EQ(spin, 15u);  // three turns of five poses
  EXPECT_EQ(lines.back().what, "frog");
  EXPECT_EQ(lines.back().ms, t0 + 2000);

  before = Lines().size();
  p->Frog().Top(1560);
  p->Frog().Left(2400);
  p->game.HopUp();
  lines = Lines(before);
  const std::vector<std::string> whats = Whats(lines);
  ASSERT_FALSE(whats.empty());
  EXPECT_EQ(whats.front(), "present");  // the settled frog shown through the pause
  EXPECT_NE(std::find(whats.begin(), whats.end(), "bay 1"), whats.end());
  EXPECT_NE(std::find(whats.begin(), whats.end(), "sound Home.wav"), whats.end());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(whats.back(), "present");
  EXPECT_EQ(whats[whats.size() - 2], "frog");
  const auto bay = std::find(whats.begin(), whats.end(), "bay 1");
  EXPECT_LT(bay, std::find(whats.begin(), whats.end(), "frog"));
  EXPECT_EQ(lines.back().ms, lines[static_cast<size_t>(bay - whats.begin())].ms + 1500);
}

// After each road, river and snake tick, where the shown cars, logs and snake are, in whole
// twips on the game's clock: what a test of the real program reads the traffic from.
TEST_F(JournalTest, EachTrafficTickNamesWhereTheShownCarsLogsAndTheSnakeAre) {
  Open(file_);
  frmPondrun& g = p->game;
  for (int i = 0; i <= 11; ++i) {
    g.imgCar(i).Visible(i == 1 || i == 9);
    g.imgLog(i).Visible(i == 2 || i == 10);
  }
  g.imgCar(1).Left(100);     // top lane, 50 twips a tick to the right
  g.imgCar(9).Left(9000);    // lower lane, 25 to the left
  g.imgLog(2).Left(-300);    // top river lane, 75 to the right
  g.imgLog(10).Left(4000);   // lower river lane, 25 to the right
  g.blnSnakeOn = -1;         // a crossing under way, 80 twips a tick to the right
  g.imgSnake.Left(1000);
  g.imgSnake.Visible(true);
  for (Timer* t : {&g.roadTimer, &g.riverTimer, &g.snakeTimer}) t->Enabled(true);
  const size_t before = Lines().size();
  const uint64_t t0 = p->hb.now_ms();
  ASSERT_TRUE(p->Run(100));
  std::vector<Line> traffic;
  for (const Line& l : Lines(before)) {
    if (l.what.rfind("road ", 0) == 0 || l.what.rfind("river ", 0) == 0 ||
        l.what.rfind("snake ", 0) == 0) {
      traffic.push_back(l);
    }
  }
  ASSERT_EQ(traffic.size(), 3u) << "one line a tick";
  struct Want {
    uint64_t after_ms;
    std::string what;
  };
  const Want wants[] = {
      {80, "road 80 150,3960,1200,50 8975,5160,1800,-25"},
      {80, "river 80 -225,1560,600,75 4025,2760,1200,25"},
      {100, "snake 100 1080,1665,-1"},
  };
  for (size_t i = 0; i < traffic.size(); ++i) {
    EXPECT_EQ(traffic[i].what, wants[i].what);
    EXPECT_EQ(traffic[i].ms, t0 + wants[i].after_ms) << wants[i].what;
  }
  // Past the right edge the crossing ends: the snake no longer shows.
  g.imgSnake.Left(10990);
  ASSERT_TRUE(p->Run(100));
  const std::vector<Line> after = Lines(before);
  const auto last_snake = std::find_if(after.rbegin(), after.rend(), [](const Line& l) {
    return l.what.rfind("snake ", 0) == 0;
  });
  ASSERT_NE(last_snake, after.rend());
  EXPECT_EQ(last_snake->what, "snake 100 11070,1665,0");
}

// A platform's own writer takes the lines in place of a file, formatted alike, and the
// variable is not read then; the event loop asks its backend for one.
std::vector<std::string>* written = nullptr;
void Collect(const char* line) { written->push_back(line); }

class WriterBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  JournalWriter journal_writer() override { return &Collect; }
};

TEST_F(JournalTest, APlatformsWriterTakesTheLinesInPlaceOfTheFile) {
  std::vector<std::string> lines;
  written = &lines;
  setenv("PONDRUN_JOURNAL", file_.c_str(), 1);
  {
    Journal journal(&Collect);
    EXPECT_TRUE(journal.on());
    journal.write(5, "key", "38");
    journal.write(12, "present sprite");
    WriterBackend backend(dir.path());
    Playfield field;
    EventLoop loop(backend, field, "Pondrun");
    backend.sleep_ms(40);
    loop.note("bay", 3);
  }
  unsetenv("PONDRUN_JOURNAL");
  written = nullptr;
  EXPECT_EQ(lines, (std::vector<std::string>{"5 key 38", "12 present sprite", "40 bay 3"}));
  EXPECT_FALSE(std::ifstream(file_).good());  // the variable was not read
}

// The last frog's death: the game-over pause, then the prompt once the window behind it is
// drawn, on the game's clock; while the prompt stays open nothing more is written, and the new
// game's frog comes when it is answered. A prompt answered as it opens is written too.
TEST_F(JournalTest, ThePromptIsWrittenOnceTheWindowBehindItIsDrawn) {
  for (const uint64_t open_ms : {uint64_t{700}, uint64_t{0}}) {
    Open(file_);
    p->game.intLives = 1;
    p->hb.answer_prompt(open_ms);
    const size_t before = Lines().size();
    const uint64_t t0 = p->hb.now_ms();
    p->game.KillFrog();
    const std::vector<Line> lines = Lines(before);
    const std::vector<std::string> whats = Whats(lines);
    const auto prompt = std::find(whats.begin(), whats.end(), "prompt");
    ASSERT_NE(prompt, whats.end()) << open_ms;
    ASSERT_EQ(std::count(whats.begin(), whats.end(), "prompt"), 1) << open_ms;
    const Line& at = lines[static_cast<size_t>(prompt - whats.begin())];
    EXPECT_EQ(at.ms, t0 + 2000 + 3000) << open_ms;  // the spin, then the game-over pause
    EXPECT_EQ(whats.front(), "death") << open_ms;
    EXPECT_EQ(std::count(whats.begin(), prompt, "present sprite"), 15) << open_ms;
    const auto frog = std::find(prompt, whats.end(), "frog");
    ASSERT_NE(frog, whats.end()) << open_ms << ": no new game after the prompt";
    EXPECT_EQ(lines[static_cast<size_t>(frog - whats.begin())].ms, at.ms + open_ms) << open_ms;
    EXPECT_EQ(std::find(prompt + 1, frog, "present"), frog) << open_ms << ": drawn while open";
  }
}

}  // namespace
}  // namespace pondrun::testing
