// The services the game stands on: the one interface between the rules and a backend.
//
// Who calls what: the rules (frmPondrun and its procedures) work on the playfield table
// (playfield.h) and call the event loop (event_loop.h) for timers, pauses, the message box,
// repaints and letting pending events run; they call a Backend themselves only for the files
// and chance: load_picture, play_sound, random and program_dir. The event loop calls the rest:
// the clock, input, the window and drawing, the message box. Three backends implement it:
// sdl/ (the desktop: an SDL2 window on Linux and Windows), web/ (a browser page, through
// Emscripten) and headless/ (virtual time and scripted input, for tests and simulation).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/journal.h"

namespace pondrun {

// Between a folder and a file in the paths the game makes: Windows' own separator there, so
// that a message naming a file shows it as Windows writes it; "/" everywhere else.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Key codes the game compares against: the Windows virtual-key numbers.
namespace vk {
constexpr int16_t Escape = 27;
constexpr int16_t Space = 32;
constexpr int16_t Left = 37;
constexpr int16_t Up = 38;
constexpr int16_t Right = 39;
constexpr int16_t Down = 40;
constexpr int16_t Q = 81;
}  // namespace vk

// Flags of a wave playback request, with the values the game has always passed.
namespace snd {
constexpr uint32_t Async = 0x0001;      // return at once, play in the background
constexpr uint32_t NoDefault = 0x0002;  // a file that cannot be played gives silence
constexpr uint32_t Filename = 0x20000;  // the name is a file path
}  // namespace snd

// A fault that ends the program: a picture that cannot be loaded, an index outside a sprite
// set, an arithmetic overflow. Thrown through the game; main() reports it and exits non-zero.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by EventLoop::end_program() to leave every nested handler at once (Q, Esc, closing
// the window). Caught only by EventLoop::run().
struct ProgramEnded {};

// A decoded picture known to the backend. id indexes the backend's picture table.
struct Picture {
  int id = -1;
  int width = 0;   // pixels
  int height = 0;  // pixels
};

// A picture of width x height pixels where the game needs another size ends the game: throws
// FatalError naming the file and both sizes unless they agree.
inline void check_picture_size(const std::string& path, int width, int height, int wanted_width,
                               int wanted_height) {
  if (width == wanted_width && height == wanted_height) return;
  throw FatalError("Cannot load picture " + path + ": it is " + std::to_string(width) + "x" +
                   std::to_string(height) + " pixels, the game needs " +
                   std::to_string(wanted_width) + "x" + std::to_string(wanted_height) + " here");
}

// One input event taken from the backend.
struct InputEvent {
  enum class Kind { KeyDown, Close } kind = Kind::KeyDown;
  int16_t key = 0;    // virtual-key number (KeyDown); 0 for keys the game does not know
  int16_t shift = 0;  // shift state: 1 shift, 2 ctrl, 4 alt; passed on, never read by the game
  // When it arrived, in milliseconds on the backend's clock (now_ms). Every backend stamps
  // every key: keys that wait behind a blocking pause act as far apart as they were pressed.
  // A key left unstamped is a fault of its backend, which the event loop refuses.
  uint64_t at = kUnstamped;
  // The keyboard's own repeat of a held key (KeyDown), not a press of the player's.
  bool repeat = false;
  static constexpr uint64_t kUnstamped = UINT64_MAX;
};

class Playfield;

// What every backend provides. Called on the game's one thread only: by the event loop, and by
// the rules for files, sound and random numbers (--- files, sound, random).
class Backend {
 public:
  virtual ~Backend() = default;

  // --- time and input -------------------------------------------------------------------
  // Milliseconds on a monotonic clock.
  virtual uint64_t now_ms() = 0;
  // Blocks until input is waiting or the clock reaches deadline_ms, whichever comes first.
  // Returns at once when input is already waiting.
  virtual void wait_until(uint64_t deadline_ms) = 0;
  // Appends the input that is waiting now, oldest first, each with the time it arrived, and
  // removes it from the backend.
  virtual void take_input(std::vector<InputEvent>& out) = 0;
  // Blocking pause: nothing else happens for ms milliseconds. Input arriving meanwhile waits,
  // stamped with the time it really arrived.
  virtual void sleep_ms(uint32_t ms) = 0;

  // --- window and drawing ---------------------------------------------------------------
  // Shows the window for the first time (after the load event), centred on the screen.
  virtual void show_window(const Playfield& field) = 0;
  // Draws the whole playfield now and presents it. Called only while the window is shown.
  virtual void present(const Playfield& field) = 0;
  // Draws one sprite's current picture at once, even while the game is about to block.
  virtual void present_sprite(const Playfield& field, int element) = 0;

  // --- the modal message box ------------------------------------------------------------
  // Opens a box with text, title and one OK button, and returns at once. The event loop
  // keeps running (repaints, enabled timers) until message_box_closed() reports the answer.
  virtual void open_message_box(const std::string& title, const std::string& text) = 0;
  // True once the box is closed; result receives the number of the button (1 for OK).
  // A box that failed to open counts as closed with OK.
  virtual bool message_box_closed(int32_t& result) = 0;

  // --- files, sound, random -------------------------------------------------------------
  // Decodes a picture file that must be width x height pixels. Throws FatalError naming the
  // file when it is missing, broken or of another size (check_picture_size); the size is read
  // from the file's header before the picture is decoded in full. May hold decoded pictures by
  // path, as long as a missing file still fails on first use.
  virtual Picture load_picture(const std::string& path, int width, int height) = 0;
  // Plays a wave file with the snd:: flags. One sound at a time: a new one stops the old.
  // Async returns at once; otherwise returns when the sound has ended. Returns non-zero on
  // success, 0 when the file is missing or unplayable or no audio device exists (silence).
  virtual int32_t play_sound(const std::string& path, uint32_t flags) = 0;
  // A number r with 0 <= r < 1.
  virtual float random() = 0;
  // The directory that holds the program's files, without a trailing separator: the program's
  // own, or the game's folder under share/ where an install keeps them apart.
  virtual std::string program_dir() = 0;

  // --- the game's journal ---------------------------------------------------------------
  // Where the journal's lines go (journal.h) when this platform keeps them other than in the
  // file PONDRUN_JOURNAL names; nullptr (the default) for that file. Asked once, by the event
  // loop as it is made.
  virtual JournalWriter journal_writer() { return nullptr; }
};

}  // namespace pondrun
