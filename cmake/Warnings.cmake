# Strict warnings for every target of ours, and the sanitizer switch, kept in one place.
add_library(pondrun_flags INTERFACE)
target_compile_options(pondrun_flags INTERFACE -Wall -Wextra -Werror -Wshadow)
if(PONDRUN_SANITIZE)
  target_compile_options(pondrun_flags INTERFACE -fsanitize=address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(pondrun_flags INTERFACE -fsanitize=address,undefined)
endif()
