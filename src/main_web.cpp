// Pondrun in a web browser: picks the browser backend and runs the game; a fatal fault is
// shown in the page.
#include "platform/web/web_backend.h"
#include "shell/frmPondrun.h"

int main() {
  using namespace pondrun;
  try {
    WebBackend backend;
    WebBackend::let_page_run();  // the runtime's start and the game's are two tasks
    frmPondrun game(backend);
    backend.watch(game.field);
    game.Run();
    WebBackend::report_ended();
    return 0;
  } catch (const FatalError& e) {
    WebBackend::report_fatal(e.what());
    return 1;
  }
}
