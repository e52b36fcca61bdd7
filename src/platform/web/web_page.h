// The page's side of the browser backend: the functions the JavaScript library
// (library_pondrun.js) gives the game. Those marked "waits" suspend the game (Asyncify) while
// the page keeps running, and return when their promise settles.
#pragma once

#include <cstdint>

extern "C" {
// --- time and input ---------------------------------------------------------------------
// Waits until input (a key, a swipe, an answered box) is waiting or delay_ms has passed; a
// negative delay waits for input alone. While the page is hidden the game is held there, as
// in a blocking pause: it returns only once the page is shown again. Waits.
void pondrun_wait(double delay_ms);
// A blocking pause of ms milliseconds; keys pressed meanwhile wait. Held while the page is
// hidden, as pondrun_wait. Waits.
void pondrun_sleep(double ms);
// The oldest waiting raw input event, removed from the page's queue: returns its kind (the
// order of RawEvent::Kind: key down, key up, pad down, pad up, pad axis, pad gone, swipe, tap),
// -1 when none. fields receives code (virtual-key number), shift, flags (1 a key's repeat, 2
// typed into the message box), pad button (pad::Button), pad axis (pad::Axis) and the axis
// value; *at when it arrived (milliseconds on emscripten_get_now's clock).
int32_t pondrun_take_input(int32_t* fields, double* at);
// Closes the open message box: the input path found it answered.
void pondrun_answer_box();

// --- drawing: the composed frame (composer.h) --------------------------------------------
// A new frame: the 601x433 picture as R, G, B, A bytes. `covered`: its cover (the same with
// every pixel where a label shows transparent) is drawn over the text; `cover` is that cover
// when it changed, nullptr when the page's own is still right (or none is drawn). Only rows
// top to bottom (past the end) differ from the frame before; the text runs follow only when
// they changed, and then it is the whole frame.
void pondrun_frame(const uint32_t* rgba, const uint32_t* cover, int32_t covered, int32_t top,
                   int32_t bottom);
// One text run of the frame, in field pixels: drawn left-aligned at (x, y) in its face, cut at
// the label's rectangle, narrowed to `fitted` when that is less than `width`.
void pondrun_text_run(const char* text, float x, float y, int x0, int y0, int x1, int y1,
                      const char* family, float size, int32_t bold, uint32_t rgb, float width,
                      float fitted);
// Puts the frame and its runs on the canvas (and keeps them, to draw again when the page is
// resized).
void pondrun_frame_end();
// How wide the page's font draws a line, and how far apart its lines stand, in field pixels for
// a font of `size` field pixels.
double pondrun_measure_text(const char* family, float size, int32_t bold, const char* text);
double pondrun_line_height(const char* family, float size, int32_t bold);
// Shows the playfield for the first time.
void pondrun_show_window();

// --- the message box --------------------------------------------------------------------
void pondrun_open_box(const char* title, const char* text);
// 1 once the open box has been answered (and closed), else 0.
int32_t pondrun_box_answered();

// --- pictures and sound -----------------------------------------------------------------
// Fetches and decodes a picture. Returns its number, or -1 with the reason kept for
// pondrun_picture_error. Waits.
int32_t pondrun_load_picture(const char* url);
// Width and height of a decoded picture.
int32_t pondrun_picture_width(int32_t picture);
int32_t pondrun_picture_height(int32_t picture);
// Copies a decoded picture's pixels into argb, as 0xAARRGGBB words row after row.
void pondrun_picture_pixels(int32_t picture, uint32_t* argb);
// Copies the reason of the last failed load into buf (at most size bytes, with the 0).
void pondrun_picture_error(char* buf, int32_t size);
// Starts a sound file, stopping the one playing. 1: playing; 0: silence (no sound allowed
// yet, the file not fetched and decoded yet, no such file, no audio). The page fetches every
// wave in the background at start-up; a cue never waits for the network.
int32_t pondrun_play(const char* url);
// Waits until the sound playing now has ended.
void pondrun_sound_end();

// --- the end ------------------------------------------------------------------------------
// Shows a fault that ends the game, in the page.
void pondrun_fatal(const char* message);
// The player ended the game (Q, Esc): the page says so and offers to start again.
void pondrun_ended();

// --- the game's journal (journal.h), for tests of the page --------------------------------
// 1 when the page keeps the journal (window.pondrunJournal is an array as the game starts).
int32_t pondrun_journal_wanted();
// Appends one line of the journal, without its newline, to window.pondrunJournal.
void pondrun_journal_line(const char* line);
}
