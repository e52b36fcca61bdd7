// The window's design layout: every element with its place, size, colours and picture.
#pragma once

#include "platform/playfield.h"

namespace pondrun {

// Title of the game window.
inline constexpr const char* kWindowCaption = "ZELTANA - PONDRUN";
// Title the message box gets from the program.
inline constexpr const char* kProgramTitle = "Pondrun";
// Folder, inside the program's directory, of the pictures the layout starts with.
inline constexpr const char* kLayoutFolder = "layout";

// The playfield as designed, back to front. Sprites name their stored picture in
// picture_file; their picture is loaded by the game object.
Playfield design_layout();

}  // namespace pondrun
