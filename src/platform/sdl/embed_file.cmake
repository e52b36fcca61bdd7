# Writes a file's bytes into a C++ source as an array, for the program to carry them:
#   cmake -DIN=FILE -DOUT=SOURCE.cpp -DNAME=IDENTIFIER -P embed_file.cmake
# The array is pondrun::embedded::NAME, its length NAME_size.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's expressions have no counted repeats).
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n  " bytes "${bytes}")
get_filename_component(from "${IN}" NAME)
file(WRITE "${OUT}.new"
  "// The bytes of ${from}, written by embed_file.cmake at build time.\n"
  "#include <cstddef>\n\nnamespace pondrun::embedded {\n\n"
  "extern const unsigned char ${NAME}[] = {\n  ${bytes}};\n"
  "extern const std::size_t ${NAME}_size = sizeof(${NAME});\n\n}  // namespace pondrun::embedded\n")
# Rewritten only when the bytes changed, so what includes it is not rebuilt for nothing.
configure_file("${OUT}.new" "${OUT}" COPYONLY)
file(REMOVE "${OUT}.new")
