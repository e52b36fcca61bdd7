// Where the backend is built without the Wayland client library: no bare windows, no Wayland
// display to lose.
#include "platform/sdl/sdl_wayland.h"
#include "platform/sdl/sdl_wayland_shm.h"

namespace pondrun::wayland {

bool use_bare_windows() { return false; }
uint32_t bare_window_flags() { return 0; }
bool is_bare(SDL_Window*) { return false; }
std::string lost_display(SDL_Window*) { return ""; }

std::unique_ptr<ShmPresenter> ShmPresenter::attach(SDL_Window*) { return nullptr; }
// attach() makes none here, so these are never reached.
ShmPresenter::~ShmPresenter() = default;
bool ShmPresenter::size(int&, int&) const { return false; }
uint32_t* ShmPresenter::begin(int, int, const std::vector<SDL_Rect>&) { return nullptr; }
void ShmPresenter::show() {}
void ShmPresenter::present(const uint32_t*, int, int, int) {}

}  // namespace pondrun::wayland
