// The process's own endings: a bounded wait that runs out, and a signal the game cannot act on.
// Each case runs in a child process of its own, which it may end.
#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "in_child.h"
#include "platform/sdl/sdl_process.h"

namespace pondrun {
namespace {

TEST(SdlProcessBlocking, EndsTheProcessWithItsLineOnlyWhenTheWaitRunsOut) {
  const Ending stuck = in_child([] {
    const SdlProcess::Blocking bounded(200, "Pondrun needs a graphical display: no display found (display :9 does not answer).");
    pause();  // never answers
  });
  ASSERT_TRUE(WIFEXITED(stuck.status));
  EXPECT_EQ(WEXITSTATUS(stuck.status), 1);
  EXPECT_EQ(stuck.said,
            "pondrun: Pondrun needs a graphical display: no display found (display :9 does not answer).\n");

  const Ending in_time = in_child([] {
    { const SdlProcess::Blocking bounded(300, "too late"); }
    usleep(600'000);  // well past the limit, which has gone with the object
  });
  ASSERT_TRUE(WIFEXITED(in_time.status));
  EXPECT_EQ(WEXITSTATUS(in_time.status), 0);
  EXPECT_EQ(in_time.said, "");

  // Meanwhile SIGTERM ends the process at once, as it would with no handler at all.
  const Ending killed = in_child([] {
    const SdlProcess::Blocking bounded(60'000, "too late");
    raise(SIGTERM);
    pause();
  });
  ASSERT_TRUE(WIFSIGNALED(killed.status));
  EXPECT_EQ(WTERMSIG(killed.status), SIGTERM);
  EXPECT_EQ(killed.said, "");
}

// SIGTERM and SIGINT reach the handler that was there (SDL's, which asks the event loop to quit);
// when nothing acts on them, the process ends by that signal with one line.
TEST(SdlProcess, ASignalNobodyActsOnEndsTheProcessWithALine) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    const std::string name = signal_number == SIGTERM ? "SIGTERM" : "SIGINT";
    const Ending e = in_child([signal_number] {
      static volatile sig_atomic_t asked = 0;
      signal(signal_number, [](int) { asked = 1; });  // stands in for SDL's handler
      const SdlProcess process;
      raise(signal_number);
      if (!asked) _exit(3);
      for (;;) pause();  // an event loop stuck in a display that does not answer
    });
    ASSERT_TRUE(WIFSIGNALED(e.status)) << name << ": " << e.status << " " << e.said;
    EXPECT_EQ(WTERMSIG(e.status), signal_number) << name;
    EXPECT_EQ(e.said, "pondrun: ended by " + name + ": the game could not stop within " +
                          std::to_string(SdlProcess::kSignalHeardWithinS) +
                          " s (its display does not answer)\n");
  }
  // Acted on in time, the game ends as it chooses, with no line.
  const Ending in_time = in_child([] {
    signal(SIGTERM, [](int) {});
    const SdlProcess process;
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFEXITED(in_time.status));
  EXPECT_EQ(WEXITSTATUS(in_time.status), 0);
  EXPECT_EQ(in_time.said, "");
}

// A display server killed while the game writes to it: the write fails, and the read after it
// tells the loss, instead of SIGPIPE ending the game unexplained. Afterwards SIGPIPE is as before.
TEST(SdlProcess, AWriteToAGoneServerFailsInsteadOfEndingTheProcess) {
  const Ending e = in_child([] {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) _exit(4);
    close(ends[1]);  // the server is gone
    {
      const SdlProcess process;
      const char byte = 1;
      if (write(ends[0], &byte, 1) != -1 || errno != EPIPE) _exit(3);
    }
    struct sigaction after {};
    sigaction(SIGPIPE, nullptr, &after);
    _exit(after.sa_handler == SIG_DFL ? 0 : 5);
  });
  ASSERT_TRUE(WIFEXITED(e.status)) << e.status << " " << e.said;
  EXPECT_EQ(WEXITSTATUS(e.status), 0);
}

}  // namespace
}  // namespace pondrun
