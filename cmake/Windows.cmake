# The Windows program, cross-built on Debian with mingw-w64 (./run windows): the same sources and
# SDL backend as on Linux, linked statically against the libraries tools/windows/deps.sh builds,
# so that pondrun.exe needs no DLL beyond those Windows ships. The pictures and sounds come from
# a native build of the generator (they are the same files on every platform); the fonts from
# Debian's Liberation Sans, shipped beside the program for systems without Arial.
#
#   PONDRUN_WINDOWS_ASSETS  the native build's bin/ folder (the generator's output)
#   PONDRUN_WINDOWS_FONTS   a folder with LiberationSans-Regular.ttf, LiberationSans-Bold.ttf
#                           and their licence
#   PONDRUN_WINDOWS_LICENSES  a folder with the licences of the libraries linked in
#   PONDRUN_WINDOWS_PREFIX  (environment) where deps.sh installed the libraries
#
# Everything the program needs at run time lands in one folder, build/.../pondrun/, which is
# what the zip and the setup carry.
set(PONDRUN_WINDOWS_ASSETS "" CACHE PATH "The native build's bin/ folder, with the game's pictures and sounds")
set(PONDRUN_WINDOWS_FONTS "" CACHE PATH "A folder with Liberation Sans and its licence")
set(PONDRUN_WINDOWS_LICENSES "" CACHE PATH "A folder with the licences of the libraries linked in")
if(NOT EXISTS "${PONDRUN_WINDOWS_ASSETS}/layout/pondrun.ico")
  message(FATAL_ERROR "PONDRUN_WINDOWS_ASSETS must name a native build's bin/ folder with the generated files")
endif()
foreach(face Regular Bold)
  if(NOT EXISTS "${PONDRUN_WINDOWS_FONTS}/LiberationSans-${face}.ttf")
    message(FATAL_ERROR "PONDRUN_WINDOWS_FONTS must hold LiberationSans-${face}.ttf")
  endif()
endforeach()

# No path of the build machine in the program: the sources, the build folder and the libraries'
# prefix are named relative to themselves in its assertions and debug information.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>)
if(DEFINED ENV{PONDRUN_WINDOWS_PREFIX})
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=$ENV{PONDRUN_WINDOWS_PREFIX}/=windows-deps/>)
endif()
# Nor the time of the link: the packed program is dated SOURCE_DATE_EPOCH when stripped.
add_link_options(-Wl,--no-insert-timestamp)

enable_language(RC)
set(PONDRUN_RUNTIME_DIR ${CMAKE_BINARY_DIR}/pondrun)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PONDRUN_RUNTIME_DIR})
# The program's files lie beside it, in the zip and once installed alike.
set(PONDRUN_INSTALL_BINDIR .)
set(PONDRUN_DATA_FROM_BINDIR .)

# SDL2 and SDL2_ttf (with FreeType) as static libraries, under the name the SDL backend links.
# SDL's own WinMain is left out: main() is the program's entry on Windows too.
find_package(PkgConfig REQUIRED)
# SDL2_ttf's own build installs no pkg-config file there: it is linked by name, before the
# FreeType and SDL2 it stands on.
pkg_check_modules(PONDRUN_SDL REQUIRED sdl2 freetype2)
list(REMOVE_ITEM PONDRUN_SDL_STATIC_LDFLAGS -lSDL2main -mwindows)
find_library(PONDRUN_SDL2_TTF SDL2_ttf REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${PONDRUN_SDL_STATIC_INCLUDE_DIRS})
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${PONDRUN_SDL2_TTF} ${PONDRUN_SDL_STATIC_LDFLAGS})
find_library(GIF_LIBRARY gif REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)

add_subdirectory(src)

# A window program without a console, linked whole: the C and C++ run-times and the thread
# library too, so that only Windows' own DLLs remain.
set_source_files_properties(${CMAKE_BINARY_DIR}/pondrun.rc PROPERTIES OBJECT_DEPENDS
  "${PONDRUN_WINDOWS_ASSETS}/layout/pondrun.ico;${PROJECT_SOURCE_DIR}/packaging/windows/pondrun.manifest")
set(PONDRUN_ICO ${PONDRUN_WINDOWS_ASSETS}/layout/pondrun.ico)
set(PONDRUN_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/pondrun.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/pondrun.rc.in ${CMAKE_BINARY_DIR}/pondrun.rc @ONLY)
target_sources(pondrun PRIVATE ${CMAKE_BINARY_DIR}/pondrun.rc)
set_target_properties(pondrun PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(pondrun PRIVATE -static)

# The run-time files beside the program: the generator's pictures and sounds, the fonts and the
# licences.
include(${PROJECT_SOURCE_DIR}/assets/files.cmake)
set(copies)
foreach(file IN LISTS PONDRUN_RUNTIME_ASSETS)
  list(APPEND copies ${file})
endforeach()
foreach(file IN LISTS PONDRUN_LAYOUT_ASSETS)
  list(APPEND copies layout/${file})
endforeach()
set(outputs)
foreach(file IN LISTS copies)
  add_custom_command(OUTPUT ${PONDRUN_RUNTIME_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PONDRUN_WINDOWS_ASSETS}/${file} ${PONDRUN_RUNTIME_DIR}/${file}
    DEPENDS ${PONDRUN_WINDOWS_ASSETS}/${file}
    VERBATIM)
  list(APPEND outputs ${PONDRUN_RUNTIME_DIR}/${file})
endforeach()
file(GLOB licenses ${PONDRUN_WINDOWS_LICENSES}/*.txt)
set(extras
  ${PONDRUN_WINDOWS_FONTS}/LiberationSans-Regular.ttf ${PONDRUN_WINDOWS_FONTS}/LiberationSans-Bold.ttf
  ${PONDRUN_WINDOWS_FONTS}/LiberationSans-OFL.txt ${licenses} ${PROJECT_SOURCE_DIR}/packaging/copyright)
foreach(source IN LISTS extras)
  get_filename_component(name ${source} NAME)
  if(name MATCHES "\\.ttf$")
    set(target ${PONDRUN_RUNTIME_DIR}/${name})
  elseif(name STREQUAL "copyright")
    set(target ${PONDRUN_RUNTIME_DIR}/licenses/Pondrun.txt)
  else()
    set(target ${PONDRUN_RUNTIME_DIR}/licenses/${name})
  endif()
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND outputs ${target})
endforeach()
add_custom_target(pondrun_assets ALL DEPENDS ${outputs})

# The bare SDL2 program the game is measured against, cross-built the same way with SDL2 alone.
pkg_check_modules(PONDRUN_SDL_CORE REQUIRED sdl2)
list(REMOVE_ITEM PONDRUN_SDL_CORE_STATIC_LDFLAGS -lSDL2main -mwindows)
add_executable(pondrun_reference ${PROJECT_SOURCE_DIR}/bench/reference/reference.cpp)
target_include_directories(pondrun_reference PRIVATE ${PONDRUN_SDL_CORE_STATIC_INCLUDE_DIRS})
target_compile_definitions(pondrun_reference PRIVATE SDL_MAIN_HANDLED)
target_link_libraries(pondrun_reference PRIVATE ${PONDRUN_SDL_CORE_STATIC_LDFLAGS} pondrun_flags)
set_target_properties(pondrun_reference PROPERTIES WIN32_EXECUTABLE ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_options(pondrun_reference PRIVATE -static)

# The file-opening seam's own tests, run under Wine (tests/windows/run_tests.sh), with
# GoogleTest built from Debian's sources of it for Windows.
set(PONDRUN_GTEST_SOURCES /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
if(PONDRUN_TESTS AND EXISTS ${PONDRUN_GTEST_SOURCES}/src/gtest-all.cc)
  add_library(pondrun_windows_gtest STATIC ${PONDRUN_GTEST_SOURCES}/src/gtest-all.cc
    ${PONDRUN_GTEST_SOURCES}/src/gtest_main.cc)
  target_include_directories(pondrun_windows_gtest SYSTEM PUBLIC ${PONDRUN_GTEST_SOURCES}/include
    PRIVATE ${PONDRUN_GTEST_SOURCES})
  add_executable(pondrun_windows_tests ${PROJECT_SOURCE_DIR}/tests/windows/files_test.cpp)
  target_link_libraries(pondrun_windows_tests PRIVATE pondrun_media pondrun_windows_gtest pondrun_flags)
  set_target_properties(pondrun_windows_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_options(pondrun_windows_tests PRIVATE -static)
endif()
