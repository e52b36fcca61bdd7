// Windows' own answers for the backend: the program's folder and the fonts folder.
#include "platform/sdl/sdl_windows.h"

// windows.h first: the shell's header stands on it.
#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace pondrun::windows {

namespace {

std::string utf8(const wchar_t* text, int length) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& text) {
  const int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(chars > 0 ? chars : 0), L'\0');
  if (chars > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), chars);
  return out;
}

}  // namespace

bool is_file(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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
  std::string path = utf8(name.data(), static_cast<int>(length));
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string fonts_folder() {
  PWSTR folder = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder) == S_OK) {
    out = utf8(folder, -1);
    if (!out.empty() && out.back() == '\0') out.pop_back();
  }
  CoTaskMemFree(folder);
  return out;
}

}  // namespace pondrun::windows
