// The process around the game: its environment and locale, its signals, and the line that ends it.
#pragma once

#include <string>

namespace pondrun::process {

// True when the environment variable is set and not empty.
bool env_set(const char* name);

// Ends the start-up for want of a display: throws FatalError with message, and marks the
// process as having no display, so that the fatal report goes to stderr alone, never into a
// message box on some other display.
[[noreturn]] void refuse_display(const std::string& message);
bool display_refused();

// "Pondrun needs a graphical display: no display found (<why>)." (Windows always has one: there
// it names no reason.)
std::string no_display_message();

#ifndef _WIN32
// A hang-up (a closed terminal) ends the game as SIGTERM does, unless whoever started the game
// chose to ignore hang-ups; undone by stop_passing_hang_ups. Windows has no hang-ups.
void pass_hang_ups_as_terminate();
void stop_passing_hang_ups();
#endif

}  // namespace pondrun::process
