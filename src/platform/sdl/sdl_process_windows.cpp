// The process on Windows: no signals to hear and no display to name (Windows always has one),
// its own message box, and the program's folder as Windows names it.
#include "platform/sdl/sdl_process.h"
#include "platform/sdl/os_windows.h"

namespace pondrun {

struct SdlProcess::Saved {};
struct SdlProcess::Blocking::Saved {};

SdlProcess::SdlProcess() = default;
SdlProcess::~SdlProcess() = default;

SdlProcess::Blocking::Blocking(uint32_t, const std::string&) {}
SdlProcess::Blocking::~Blocking() = default;

std::string SdlProcess::no_display_message() { return "Pondrun needs a graphical display: none found."; }

std::string SdlProcess::no_answer_message() { return no_display_message(); }

// Windows' own message box, which needs no locale and no child process.
bool SdlProcess::ready_message_box() { return true; }

// The program's files lie beside it, in the zip's folder and once installed alike.
std::string SdlProcess::program_dir() { return windows::program_folder(); }

}  // namespace pondrun
