// The little the program asks of Microsoft Windows itself, beside SDL: text between UTF-8 and
// Windows' UTF-16, where the program lies, where Windows keeps its fonts (and, in sdl_os.h, the
// window's icons and the screen's scale). Built on Windows only, as sdl_x11.cpp is on X11 only.
// Paths go in and come back in UTF-8, as SDL and the rest of the backend take them.
#pragma once

#include <string>

namespace pondrun::windows {

// UTF-8 to UTF-16 and back, for every name the program hands to Windows or takes from it.
// Bytes that are not UTF-8 become U+FFFD; an empty string stays empty.
std::wstring utf16(const std::string& text);
std::string utf8(const std::wstring& text);

// The folder that holds the running program, without a trailing separator.
std::string program_folder();

// Windows' own fonts folder (C:\Windows\Fonts as a rule); empty when Windows names none.
std::string fonts_folder();

}  // namespace pondrun::windows
