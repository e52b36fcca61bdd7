# The files the generator writes, by where they go; the Windows build packs the same lists.
# Keep these two lists in step with main.cpp.
set(PONDRUN_RUNTIME_ASSETS
  frogU1.gif frogD1.gif frogL1.gif frogR1.gif
  frogU2.gif frogD2.gif frogL2.gif frogR2.gif
  frogHome.gif snake1.gif snake2.gif
  Hop.wav Die.wav Home.wav Gribit.wav Gameover.wav)
set(PONDRUN_LAYOUT_ASSETS
  car_blue_right.gif car_blue_left.gif van_right.gif van_left.gif lorry_right.gif lorry_left.gif
  log_short.gif log_middle.gif log_long.gif
  frog_seated.gif frog_life.gif snake.gif bay.bmp icon.bmp)
# The desktop's icons, one PNG a size (main.cpp's kDesktopIconSizes) and a scalable one, and
# the same sizes in one icon file for the Windows program.
set(PONDRUN_DESKTOP_ICON_SIZES 16 32 48 64 128 256)
list(TRANSFORM PONDRUN_DESKTOP_ICON_SIZES REPLACE "(.+)" "pondrun-\\1.png" OUTPUT_VARIABLE PONDRUN_DESKTOP_ICONS)
list(APPEND PONDRUN_DESKTOP_ICONS pondrun.svg pondrun.ico)
# The web page's home-screen icons (main.cpp's kWebIconSizes), drawn alongside; not installed.
set(PONDRUN_WEB_ICON_SIZES 192 512)
list(TRANSFORM PONDRUN_WEB_ICON_SIZES REPLACE "(.+)" "pondrun-\\1.png" OUTPUT_VARIABLE PONDRUN_WEB_ICONS)
