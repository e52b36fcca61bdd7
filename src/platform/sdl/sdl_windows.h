// The little the backend asks of Windows itself, beside SDL: where the program lies and where
// Windows keeps its fonts. Built on Windows only, as sdl_x11.cpp is on X11 only. Every path
// comes back in UTF-8, as SDL and the rest of the backend take them.
#pragma once

#include <string>

namespace pondrun::windows {

// The folder that holds the running program, without a trailing separator.
std::string program_folder();

// Windows' own fonts folder (C:\Windows\Fonts as a rule); empty when Windows names none.
std::string fonts_folder();

// The labels' font file, bold or regular: Arial from Windows' fonts folder (arial.ttf,
// arialbd.ttf) when it is there, else Liberation Sans, which has Arial's metrics and lies
// beside the program; empty when neither is. Arial serves every family: the one other the
// layout names (the title's) is a face Windows lacks, and a sans-serif face stands in for it
// on Linux too.
std::string font_file(bool bold);

}  // namespace pondrun::windows
