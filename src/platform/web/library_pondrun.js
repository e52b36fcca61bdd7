// The game's imports from the page: thin calls into page.js (the Pondrun object). The ones
// that wait suspend the game through Asyncify and are listed in ASYNCIFY_IMPORTS.
mergeInto(LibraryManager.library, {
  pondrun_wait: function (delayMs) {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.wait(delayMs, wakeUp); });
  },
  pondrun_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.sleep(ms, wakeUp); });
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

  pondrun_frame: function (rgba, cover, covered, top, bottom) {
    var bytes = 601 * 433 * 4;
    Pondrun.frame(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, bytes), 601, 433),
      cover ? new ImageData(new Uint8ClampedArray(HEAPU8.buffer, cover, bytes), 601, 433) : null,
      !!covered, top, bottom);
  },
  pondrun_text_run: function (text, x, y, x0, y0, x1, y1, family, size, bold, rgb, width, fitted) {
    Pondrun.textRun({ text: UTF8ToString(text), x: x, y: y, x0: x0, y0: y0, x1: x1, y1: y1,
      family: UTF8ToString(family), size: size, bold: bold, rgb: rgb, width: width, fitted: fitted });
  },
  pondrun_frame_end: function () { Pondrun.frameEnd(); },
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
  pondrun_picture_width: function (picture) { return Pondrun.pictureWidth(picture); },
  pondrun_picture_height: function (picture) { return Pondrun.pictureHeight(picture); },
  pondrun_picture_pixels: function (picture, argb) {
    var rgba = Pondrun.picturePixels(picture);
    var at = argb >> 2;
    for (var i = 0, j = 0; j < rgba.length; i++, j += 4) {
      HEAPU32[at + i] = ((rgba[j + 3] << 24) | (rgba[j] << 16) | (rgba[j + 1] << 8) | rgba[j + 2]) >>> 0;
    }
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
