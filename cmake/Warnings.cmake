# Strict warnings for every target of ours, and the sanitizer switch, kept in one place.
# Warnings are errors only where we build (./run and CI switch PONDRUN_WERROR on): a packager's
# flags or a newer compiler may find new warnings, and those must not stop their build.
option(PONDRUN_WERROR "Treat compiler warnings as errors" OFF)

add_library(pondrun_flags INTERFACE)
target_compile_options(pondrun_flags INTERFACE -Wall -Wextra -Wshadow)
if(PONDRUN_WERROR)
  target_compile_options(pondrun_flags INTERFACE -Werror)
endif()
if(PONDRUN_SANITIZE)
  target_compile_options(pondrun_flags INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(pondrun_flags INTERFACE -fsanitize=address,undefined)
endif()
