// The file-opening seam on Windows, run under Wine: names in UTF-16 whatever the code page,
// and the same reasons as on Linux for what is not a readable regular file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/os_windows.h"
#include "platform/sdl/sdl_files.h"

namespace pondrun {
namespace {

// A folder of its own under the user's temporary folder, named in Turkish, removed at the end.
class TurkishFolder {
 public:
  // The process id in the name keeps test programs running at the same time out of each other's
  // folders. A constructor cannot use the ASSERT macros, which return from the function, so a
  // failure is recorded and construction goes on.
  TurkishFolder() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW returns the length without the closing null and a path that ends in a
    // backslash, so the name is appended directly.
    path_ = windows::utf8(std::wstring(temp, n)) + "Kurbağa Oyunu Şükrü " + std::to_string(GetCurrentProcessId());
    if (!CreateDirectoryW(windows::utf16(path_).c_str(), nullptr)) {
      ADD_FAILURE() << "cannot make " << path_ << ": error " << GetLastError();
    }
  }
  ~TurkishFolder() {
    for (const std::string& name : made_) {
      const std::wstring wide = windows::utf16(file(name));
      // DeleteFileW fails on a directory, so the second call handles the entries made by folder().
      // RemoveDirectoryW takes only empty directories: nothing may be left inside them.
      if (!DeleteFileW(wide.c_str())) RemoveDirectoryW(wide.c_str());
    }
    RemoveDirectoryW(windows::utf16(path_).c_str());
  }
  std::string file(const std::string& name) const { return path_ + "\\" + name; }
  void write(const std::string& name, const std::string& bytes) {
    // Noted before the file is created, so the destructor also removes a file whose writing failed
    // halfway.
    made_.push_back(name);
    const HANDLE h = CreateFileW(windows::utf16(file(name)).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << file(name);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the size check, which returns on failure. The file was opened with no sharing,
    // so an open handle would block later reads and the deletion.
    CloseHandle(h);
    ASSERT_EQ(written, bytes.size());
  }
  void folder(const std::string& name) {
    made_.push_back(name);
    ASSERT_TRUE(CreateDirectoryW(windows::utf16(file(name)).c_str(), nullptr)) << file(name);
  }

 private:
  std::string path_;
  std::vector<std::string> made_;
};

TEST(WindowsNames, Utf8AndUtf16RoundTrip) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"", L""},
      {"frog.gif", L"frog.gif"},
      {"Kurbağa Oyunu\\Şükrü\\İğdır.gif", L"Kurba\u011fa Oyunu\\\u015e\u00fckr\u00fc\\\u0130\u011fd\u0131r.gif"},
      {"\xF0\x9F\x90\xB8", L"\U0001F438"},  // outside the first plane: a surrogate pair
  };
  // Each pair is checked in both directions. The last one turns four UTF-8 bytes into the two
  // UTF-16 units D83D DC38 and back.
  for (const auto& [narrow, wide] : cases) {
    EXPECT_EQ(windows::utf16(narrow), wide) << narrow;
    EXPECT_EQ(windows::utf8(wide), narrow) << narrow;
  }
}

TEST(WindowsFiles, ReadsAndRefusesAsOnLinux) {
  TurkishFolder dir;
  dir.write("kurbağa.gif", "GIF89a");
  dir.write("büyük.gif", std::string(101, 'G'));
  dir.folder("klasör.gif");
  struct Case {
    std::string path, reason;
  };
  // With the limit of 100 used below, 101 bytes is the smallest size refused. A missing file and a
  // missing parent folder must give the same reason, although Windows has separate error codes for
  // them.
  const Case cases[] = {
      {dir.file("yok.gif"), "file not found"},
      {dir.file("olmayan klasör\\yok.gif"), "file not found"},
      {dir.file("klasör.gif"), "a directory, not a file"},
      {dir.file("büyük.gif"), "the file is 101 bytes, more than the 100 allowed"},
      {"\\\\.\\NUL", "a device, not a file"},
  };
  for (const Case& c : cases) {
    const FileBytes got = read_regular_file(c.path, 100);
    EXPECT_FALSE(got.ok) << c.path;
    EXPECT_EQ(got.reason, c.reason) << c.path;
  }
  const FileBytes good = read_regular_file(dir.file("kurbağa.gif"), 100);
  ASSERT_TRUE(good.ok) << good.reason;
  EXPECT_EQ(good.bytes, "GIF89a");
}

TEST(WindowsFiles, KindsOfTurkishNames) {
  TurkishFolder dir;
  dir.write("çiçek.wav", "RIFF");
  dir.folder("ağaç");
  // The kind must come from the file system and not from the name: a missing .wav is Missing, also
  // when its folder does not exist.
  const std::pair<std::string, FileKind> cases[] = {
      {dir.file("çiçek.wav"), FileKind::Regular},
      {dir.file("ağaç"), FileKind::Directory},
      {dir.file("yok.wav"), FileKind::Missing},
      {dir.file("yok\\yok.wav"), FileKind::Missing},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(file_kind(path), kind) << path;
}

}  // namespace
}  // namespace pondrun
