// Pondrun: picks the SDL backend and runs the game; a fatal fault is reported once.
#include <new>

#include "platform/sdl/sdl_backend.h"
#include "shell/frmPondrun.h"
#include "shell/layout.h"

int main() {
  using namespace pondrun;
  try {
    SdlBackend backend(kWindowCaption, std::string(kLayoutFolder) + "/icon.bmp");
    frmPondrun game(backend);
    game.Run();
    return 0;
  } catch (const FatalError& e) {
    SdlBackend::report_fatal(e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    // Loading a file says which one; this is memory that ran out anywhere else.
    SdlBackend::report_fatal("Out of memory");
    return 1;
  }
}
