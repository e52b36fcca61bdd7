// Windows' own answers for the backend: names in UTF-16, the program's and the fonts' folders,
// the display, the screen's scale and the window's icons.
#include "platform/sdl/os_windows.h"
#include "platform/sdl/sdl_os.h"

// windows.h first: the shell's header stands on it.
#include <windows.h>
#include <shlobj.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace pondrun::windows {

std::wstring utf16(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(chars > 0 ? chars : 0), L'\0');
  if (chars > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), chars);
  return out;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::string program_folder() {
  // A path may be longer than MAX_PATH: grow the buffer until the whole name fits.
  std::vector<wchar_t> name(MAX_PATH);
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()))) ==
         name.size()) {
    name.resize(name.size() * 2);
  }
  if (length == 0) return ".";
  const std::string path = utf8(std::wstring(name.data(), length));
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string fonts_folder() {
  PWSTR folder = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder) == S_OK) out = utf8(folder);
  CoTaskMemFree(folder);
  return out;
}

}  // namespace pondrun::windows

namespace pondrun::os {

// Windows always has its own display.
bool display_named() { return true; }

// Windows' sound drivers print nothing of their own.
void quietly(const std::function<void()>& probe) { probe(); }

void prefer_device_pixels() {
  // The manifest says the same to Windows 10 1607 and later; SDL tells older ones through the
  // calls they have. SDL's own scaling stays off: the window's sizes are device pixels, and the
  // field is placed in them (place_field).
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
}

namespace {

// The resource number of the program's icon (pondrun.rc).
constexpr int kIconResource = 1;

// A system metric at the window's scale where Windows can tell it (Windows 10 1607 and later),
// else at the system's. Looked up by name, so that the program still starts on older Windows.
int metric_for_window(HWND window, int metric) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  using MetricForDpi = int(WINAPI*)(int, UINT);
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  const auto dpi_for_window = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
  const auto metric_for_dpi = reinterpret_cast<MetricForDpi>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetSystemMetricsForDpi")));
  if (dpi_for_window && metric_for_dpi) {
    const UINT dpi = dpi_for_window(window);
    if (dpi > 0) return metric_for_dpi(metric, dpi);
  }
  return GetSystemMetrics(metric);
}

// The icon at a side in pixels. Shared, so that Windows remembers which resource it came from
// and takes any other size from the same resource (the taskbar's, a large Alt+Tab's).
HICON program_icon(int side) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource),
                                       IMAGE_ICON, side, side, LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

bool use_program_icon(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return false;
  const HWND hwnd = info.info.win.window;
  const HICON large = program_icon(metric_for_window(hwnd, SM_CXICON));
  const HICON small = program_icon(metric_for_window(hwnd, SM_CXSMICON));
  if (!large || !small) return false;
  // The window class's icons too: the taskbar and Alt+Tab take theirs from there when they
  // need a size of their own. Shared icons live as long as the program.
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  SetClassLongPtrW(hwnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(large));
  SetClassLongPtrW(hwnd, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small));
  return true;
}

}  // namespace pondrun::os
