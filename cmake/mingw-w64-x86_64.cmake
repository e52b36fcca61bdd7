# Cross-building for 64-bit Windows on Debian with mingw-w64's posix-thread compilers
# (g++-mingw-w64-x86-64-posix): std::thread and std::mutex need the posix flavour.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PONDRUN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PONDRUN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PONDRUN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PONDRUN_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${PONDRUN_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${PONDRUN_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the mingw sysroot and from the prefix that holds the libraries
# tools/windows/deps.sh builds (named by PONDRUN_WINDOWS_PREFIX in the environment, which CMake's
# own trial builds inherit too), never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PONDRUN_MINGW_TRIPLET})
if(DEFINED ENV{PONDRUN_WINDOWS_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{PONDRUN_WINDOWS_PREFIX})
  set(ENV{PKG_CONFIG_LIBDIR} $ENV{PONDRUN_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
