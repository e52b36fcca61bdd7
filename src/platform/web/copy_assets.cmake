# Copies the game's pictures and sounds (and the page's icon) from a native build's bin/ into
# the web folder, leaving the desktop's program and icons behind, and lists the pictures in
# pictures.json so that the page can fetch them all at once while the game starts.
file(COPY ${FROM}/ DESTINATION ${TO}
  FILES_MATCHING PATTERN "*.gif" PATTERN "*.wav" PATTERN "*.bmp" PATTERN "pondrun-32.png"
  PATTERN "icon.bmp" EXCLUDE)
file(GLOB_RECURSE pictures RELATIVE ${TO} ${TO}/*.gif ${TO}/*.bmp)
list(SORT pictures)
set(list "")
foreach(picture IN LISTS pictures)
  if(list)
    string(APPEND list ",\n")
  endif()
  string(APPEND list "  \"./${picture}\"")
endforeach()
file(WRITE ${TO}/pictures.json "[\n${list}\n]\n")
