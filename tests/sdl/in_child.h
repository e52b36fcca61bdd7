// Runs a piece of a test in a child process of its own, which may end, change its environment
// or its stderr; what it writes to stderr is caught.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace pondrun {

struct Ending {
  int status = 0;  // as waitpid gives it
  std::string said;
};

// Runs body in a child process, its stderr caught, and waits for the child to end; body
// returning ends it with status 0.
inline Ending in_child(const std::function<void()>& body) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    body();
    _exit(0);
  }
  close(out[1]);
  Ending e;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) e.said.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  waitpid(child, &e.status, 0);
  return e;
}

}  // namespace pondrun
