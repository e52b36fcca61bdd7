// The game's imports from the page: thin calls into page.js (the Pondrun object). The ones
// that wait suspend the game through Asyncify and are listed in ASYNCIFY_IMPORTS.
mergeInto(LibraryManager.library, {
  pondrun_wait: function (delayMs) {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.wait(delayMs, wakeUp); });
  },
  pondrun_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.sleep(ms, wakeUp); });
  },
  pondrun_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.yieldTask(wakeUp); });
  },
  pondrun_take_input: function (fields, at) {
    var e = Pondrun.takeInput();
    if (!e) return -1;
    var f = fields >> 2;
    HEAP32[f] = e.code || 0;
    HEAP32[f + 1] = e.shift || 0;
    HEAP32[f + 2] = e.flags || 0;
    HEAP32[f + 3] = e.button || 0;
    HEAP32[f + 4] = e.axis || 0;
    HEAP32[f + 5] = e.value || 0;
    HEAPF64[at >> 3] = e.at;
    return e.kind;
  },
  pondrun_answer_box: function () { Pondrun.answerBox(); },

  pondrun_room: function (room) {
    var r = Pondrun.room();
    HEAPF64[room >> 3] = r[0];
    HEAPF64[(room >> 3) + 1] = r[1];
    HEAPF64[(room >> 3) + 2] = r[2];
  },
  pondrun_place_canvas: function (x, y, w, h, roomW, roomH) {
    Pondrun.placeCanvas(x, y, w, h, roomW, roomH);
  },
  // Each rectangle's pixels as an image viewing the game's memory, no copy: the page puts
  // it at once.
  pondrun_put: function (pixels, rects, count) {
    var r = rects >> 2;
    for (var i = 0; i < count; i++, r += 4) {
      var w = HEAP32[r + 2], h = HEAP32[r + 3];
      Pondrun.put(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h),
        HEAP32[r], HEAP32[r + 1]);
      pixels += w * h * 4;
    }
  },
  pondrun_draw_run: function (text, family, size, bold, rgb, x, y, fitted, clip, count) {
    Pondrun.drawRun(UTF8ToString(text), UTF8ToString(family), size, bold, rgb >>> 0, x, y, fitted,
      HEAP32.subarray(clip >> 2, (clip >> 2) + 4 * count));
  },
  pondrun_present_end: function () { Pondrun.frameEnd(); },
  pondrun_measure_text: function (family, size, bold, text) {
    return Pondrun.measureText(UTF8ToString(family), size, bold, UTF8ToString(text));
  },
  pondrun_line_height: function (family, size, bold) {
    return Pondrun.lineHeight(UTF8ToString(family), size, bold);
  },
  pondrun_show_window: function () { Pondrun.showWindow(); },

  pondrun_open_box: function (title, text) {
    Pondrun.openBox(UTF8ToString(title), UTF8ToString(text));
  },
  pondrun_box_answered: function () { return Pondrun.boxAnswered() ? 1 : 0; },

  pondrun_load_picture: function (url) {
    return Asyncify.handleSleep(function (wakeUp) {
      Pondrun.loadPicture(UTF8ToString(url)).then(wakeUp);
    });
  },
  pondrun_picture_file_size: function (picture) { return Pondrun.pictureFile(picture).length; },
  pondrun_picture_file: function (picture, bytes) { HEAPU8.set(Pondrun.pictureFile(picture), bytes); },
  pondrun_picture_width: function (picture) { return Pondrun.pictureWidth(picture); },
  pondrun_picture_height: function (picture) { return Pondrun.pictureHeight(picture); },
  pondrun_picture_pixels: function (picture, argb) {
    HEAPU32.set(Pondrun.picturePixels(picture), argb >> 2);
  },
  pondrun_picture_error: function (buf, size) { stringToUTF8(Pondrun.pictureError(), buf, size); },
  pondrun_play: function (url) { return Pondrun.play(UTF8ToString(url)); },
  pondrun_sound_end: function () {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.soundEnd(wakeUp); });
  },

  pondrun_fatal: function (message) { Pondrun.fatal(UTF8ToString(message)); },
  pondrun_ended: function () { Pondrun.ended(); },

  // The game's journal, kept for a test that put an array at window.pondrunJournal.
  pondrun_journal_wanted: function () { return Array.isArray(window.pondrunJournal) ? 1 : 0; },
  pondrun_journal_line: function (line) { window.pondrunJournal.push(UTF8ToString(line)); },
});
