# Writes DIR/sw.js, the page's offline keeper, from page/sw.js.in (or TEMPLATE): the build's
# name is made of the SHA-256 of every file in DIR (not their compressed copies), so that any changed file makes a new build
# whose cache replaces the old one whole.
#
#   cmake -DDIR=build/web -P service_worker.cmake
if(NOT IS_DIRECTORY "${DIR}")
  message(FATAL_ERROR "DIR must name the assembled web folder")
endif()
# A folder named from the current one works as well.
get_filename_component(DIR "${DIR}" ABSOLUTE)
if(NOT TEMPLATE)
  set(TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/page/sw.js.in)
endif()
file(GLOB_RECURSE files RELATIVE ${DIR} ${DIR}/*)
list(REMOVE_ITEM files sw.js)
# The compressed copies beside the files are the server's, not the build's.
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$")
list(SORT files)
set(hashes "")
set(list "  \"./\"")
foreach(f IN LISTS files)
  file(SHA256 ${DIR}/${f} hash)
  string(APPEND hashes "${f} ${hash}\n")
  string(APPEND list ",\n  \"./${f}\"")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 BUILD)
set(FILES "${list}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
