# Copies the game's pictures and sounds (and the page's icon) from a native build's bin/ into
# the web folder, leaving the desktop's program and icons behind.
file(COPY ${FROM}/ DESTINATION ${TO}
  FILES_MATCHING PATTERN "*.gif" PATTERN "*.wav" PATTERN "*.bmp" PATTERN "pondrun.png"
  PATTERN "icon.bmp" EXCLUDE)
