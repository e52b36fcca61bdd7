# Copies the game's pictures and sounds (and the page's icons) from a native build's bin/ into
# the web folder, leaving the desktop's program and icons behind, and lists the pictures in
# pictures.json and the sounds in sounds.json so that the page can fetch them all at once
# while the game starts.
file(COPY ${FROM}/ DESTINATION ${TO}
  FILES_MATCHING PATTERN "*.gif" PATTERN "*.wav" PATTERN "*.bmp" PATTERN "pondrun-32.png"
  PATTERN "pondrun-192.png" PATTERN "pondrun-512.png" PATTERN "icon.bmp" EXCLUDE)

# NAME.json: the files matching the patterns, as "./path" in a JSON array.
function(list_files name)
  file(GLOB_RECURSE files RELATIVE ${TO} ${ARGN})
  list(SORT files)
  set(list "")
  foreach(f IN LISTS files)
    if(list)
      string(APPEND list ",\n")
    endif()
    string(APPEND list "  \"./${f}\"")
  endforeach()
  file(WRITE ${TO}/${name}.json "[\n${list}\n]\n")
endfunction()
list_files(pictures ${TO}/*.gif ${TO}/*.bmp)
list_files(sounds ${TO}/*.wav)
