// The game's imports from the page: thin calls into page.js (the Pondrun object). The ones
// that wait suspend the game through Asyncify and are listed in ASYNCIFY_IMPORTS.
mergeInto(LibraryManager.library, {
  pondrun_wait: function (delayMs) {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.wait(delayMs, wakeUp); });
  },
  pondrun_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.sleep(ms, wakeUp); });
  },
  pondrun_take_key: function (at) {
    var key = Pondrun.takeKey();
    if (!key) return -1;
    HEAPF64[at >> 3] = key.at;
    return key.code;
  },

  pondrun_frame_begin: function () { Pondrun.frameBegin(); },
  pondrun_fill: function (x, y, w, h, rgb) { Pondrun.fill(x, y, w, h, rgb); },
  pondrun_image: function (picture, x, y, w, h) { Pondrun.image(picture, x, y, w, h); },
  pondrun_text: function (x, y, w, h, caption, family, points, bold, rgb) {
    Pondrun.text(x, y, w, h, UTF8ToString(caption), UTF8ToString(family), points, bold, rgb);
  },
  pondrun_frame_end: function () { Pondrun.frameEnd(); },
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
  pondrun_picture_error: function (buf, size) { stringToUTF8(Pondrun.pictureError(), buf, size); },
  pondrun_play: function (url) { return Pondrun.play(UTF8ToString(url)); },
  pondrun_sound_end: function () {
    return Asyncify.handleSleep(function (wakeUp) { Pondrun.soundEnd(wakeUp); });
  },

  pondrun_fatal: function (message) { Pondrun.fatal(UTF8ToString(message)); },
  pondrun_ended: function () { Pondrun.ended(); },
});
