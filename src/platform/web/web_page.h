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
// Lets the page run a moment: returns in a task of the page's own, so that the game's start
// is a row of short tasks, never one long one that holds the page. Held while the page is
// hidden, as pondrun_wait. Waits.
void pondrun_yield();
// The oldest waiting raw input event, removed from the page's queue: returns its kind (the
// order of RawEvent::Kind: key down, key up, pad down, pad up, pad axis, pad gone, swipe, tap),
// -1 when none. fields receives code (virtual-key number), shift, flags (1 a key's repeat, 2
// typed into the message box), pad button (pad::Button), pad axis (pad::Axis) and the axis
// value; *at when it arrived (milliseconds on emscripten_get_now's clock).
int32_t pondrun_take_input(int32_t* fields, double* at);
// Closes the open message box: the input path found it answered.
void pondrun_answer_box();

// --- drawing: the screen plan (screen_plan.h) carried out on the canvas -------------------
// The room the page gives the game, into room[0..2]: the window's width and height in CSS
// pixels and the screen's device pixels per CSS pixel.
void pondrun_room(double* room);
// Places the canvas over the field's rectangle x, y, w, h of a room of room_w x room_h device
// pixels; the rest of the room is the page's black letterbox, where the controls hint may go. A
// canvas of a new size holds nothing until the pixels put next.
void pondrun_place_canvas(int32_t x, int32_t y, int32_t w, int32_t h, int32_t room_w, int32_t room_h);
// Puts device pixels on the canvas: `rects` holds `count` rectangles x, y, w, h (canvas pixels)
// and `pixels` their pixels as R, G, B, A bytes, one rectangle after another, each w x h row
// after row; the rest of the canvas keeps what it shows.
void pondrun_put(const uint32_t* pixels, const int32_t* rects, int32_t count);
// Draws one text run on the canvas, in canvas pixels: the line's top-left corner at (x, y),
// its font `size` pixels high, squeezed to `fitted` when it draws wider, clipped to `count`
// rectangles x, y, w, h in `clip` (where its label shows within what was put again).
void pondrun_draw_run(const char* text, const char* family, float size, int32_t bold, uint32_t rgb,
                      int32_t x, int32_t y, float fitted, const int32_t* clip, int32_t count);
// The present is on the canvas.
void pondrun_present_end();
// How wide the page's font draws a line, and how far apart its lines stand, in pixels for a
// font `size` pixels high.
double pondrun_measure_text(const char* family, float size, int32_t bold, const char* text);
double pondrun_line_height(const char* family, float size, int32_t bold);
// Shows the playfield for the first time.
void pondrun_show_window();

// --- the message box --------------------------------------------------------------------
void pondrun_open_box(const char* title, const char* text);
// 1 once the open box has been answered (and closed), else 0.
int32_t pondrun_box_answered();

// --- pictures and sound -----------------------------------------------------------------
// Fetches a picture file and has the browser decode it. Returns its number once the file's
// bytes are in, decoded or not (pondrun_picture_error then holds why it could not be decoded,
// else ""), or -1 when they could not be had, with the reason kept for pondrun_picture_error.
// Waits.
int32_t pondrun_load_picture(const char* url);
// The file's bytes as they came, for the game's own check: their count, and a copy into bytes.
int32_t pondrun_picture_file_size(int32_t picture);
void pondrun_picture_file(int32_t picture, uint8_t* bytes);
// Width and height of a picture; 0 when the browser could not decode it.
int32_t pondrun_picture_width(int32_t picture);
int32_t pondrun_picture_height(int32_t picture);
// Copies a decoded picture's pixels into argb, as 0xAARRGGBB words row after row; the page
// then lets the picture go (its number is not asked again).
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
