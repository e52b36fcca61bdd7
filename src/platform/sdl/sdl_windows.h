// The little the backend asks of Windows itself, beside SDL: where the program lies, where
// Windows keeps its fonts, whether a file is there. Built on Windows only, as sdl_x11.cpp is
// on X11 only. Paths go in and come back in UTF-8, as SDL and the rest of the backend take them.
#pragma once

#include <string>

namespace pondrun::windows {

// The folder that holds the running program, without a trailing separator.
std::string program_folder();

// Windows' own fonts folder (C:\Windows\Fonts as a rule); empty when Windows names none.
std::string fonts_folder();

// True when the path names a file (not a folder) that exists.
bool is_file(const std::string& path);

}  // namespace pondrun::windows
