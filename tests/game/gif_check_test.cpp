// The GIF structure walk: whole files, every fault, and files cut at every length.
#include "platform/gif_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace pondrun {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The pieces of a small GIF: a 2 x 1 picture with a global table of two colours.
const Bytes kSig89 = {'G', 'I', 'F', '8', '9', 'a'};
const Bytes kSig87 = {'G', 'I', 'F', '8', '7', 'a'};
const Bytes kScreen = {2, 0, 1, 0, 0x80, 0, 0};           // global table of 2 colours follows
const Bytes kScreenBare = {2, 0, 1, 0, 0x00, 0, 0};       // no global table
const Bytes kScreenBig = {2, 0, 1, 0, 0x87, 0, 0};        // a table of 256 colours (768 bytes)
const Bytes kTable = {0, 0, 0, 255, 255, 255};
const Bytes kControl = {0x21, 0xf9, 4, 1, 0, 0, 0, 0};    // graphics control: transparent entry 0
const Bytes kComment = {0x21, 0xfe, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};
const Bytes kImageHead = {0x2c, 0, 0, 0, 0, 2, 0, 1, 0, 0x00};
const Bytes kImageHeadLocal = {0x2c, 0, 0, 0, 0, 2, 0, 1, 0, 0x80};  // a local table of 2 colours
const Bytes kImageData = {2, 2, 0x44, 0x01, 0};           // LZW code size, one sub-block, terminator
const Bytes kTrailer = {0x3b};

const Bytes kWhole = kSig89 + kScreen + kTable + kControl + kImageHead + kImageData + kTrailer;

struct Case {
  const char* what;
  Bytes file;
  GifFault fault;
};

TEST(GifCheck, TellsEachFileByItsBlocks) {
  const Case cases[] = {
      {"a whole GIF89a picture", kWhole, GifFault::None},
      {"GIF87a without a global table", kSig87 + kScreenBare + kImageHead + kImageData + kTrailer, GifFault::None},
      {"a local colour table", kSig89 + kScreenBare + kImageHeadLocal + kTable + kImageData + kTrailer, GifFault::None},
      {"a comment, two images", kSig89 + kScreen + kTable + kComment + kImageHead + kImageData + kImageHead +
                                    kImageData + kTrailer, GifFault::None},
      {"bytes after the trailer", kWhole + Bytes{1, 2, 3}, GifFault::None},
      {"an empty file", {}, GifFault::NotGif},
      {"half a signature", {'G', 'I', 'F', '8'}, GifFault::NotGif},
      {"another version", Bytes{'G', 'I', 'F', '8', '8', 'a'} + kScreen + kTable + kImageHead + kImageData +
                              kTrailer, GifFault::NotGif},
      {"a PNG file", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}, GifFault::NotGif},
      {"the signature in small letters", Bytes{'g', 'i', 'f', '8', '9', 'a'} + kScreenBare + kTrailer,
       GifFault::NotGif},
      {"the trailer straight after the header", kSig89 + kScreen + kTable + kTrailer, GifFault::Empty},
      {"only an extension before the trailer", kSig89 + kScreenBare + kControl + kTrailer, GifFault::Empty},
      {"an unknown block before the image", kSig89 + kScreenBare + Bytes{0x2a} + kImageHead + kImageData + kTrailer,
       GifFault::UnknownBlock},
      {"an unknown block after the image", kSig89 + kScreenBare + kImageHead + kImageData + Bytes{0x00, 0x3b},
       GifFault::UnknownBlock},
      {"the header alone", kSig89 + kScreen + kTable, GifFault::Cut},
      {"a screen descriptor cut short", kSig89 + Bytes{2, 0, 1}, GifFault::Cut},
      {"a global table larger than the file", kSig89 + kScreenBig + kTable + kImageHead + kImageData + kTrailer,
       GifFault::Cut},
      {"no trailer", kSig89 + kScreen + kTable + kImageHead + kImageData, GifFault::Cut},
      {"an image descriptor cut short", kSig89 + kScreenBare + Bytes{0x2c, 0, 0, 0}, GifFault::Cut},
      {"a sub-block longer than what is left", kSig89 + kScreenBare + kImageHead + Bytes{2, 200, 1, 2, 3} + kTrailer,
       GifFault::Cut},
      {"image data without its terminator", kSig89 + kScreenBare + kImageHead + Bytes{2, 2, 0x44, 0x01} + kTrailer,
       GifFault::Cut},  // the trailer's byte is read as the length of one more sub-block
      {"an extension without its terminator", kSig89 + kScreenBare + Bytes{0x21, 0xfe, 2, 'a', 'b'}, GifFault::Cut},
  };
  for (const Case& c : cases) EXPECT_EQ(gif_fault(c.file), c.fault) << c.what;
}

// A file cut anywhere before its trailer is refused: short of its signature it is no GIF,
// after it the walk runs out of bytes, whatever block it was in.
void expect_cut_everywhere(const Bytes& whole, const std::string& what) {
  ASSERT_EQ(gif_fault(whole), GifFault::None) << what;
  for (size_t n = 0; n < whole.size(); ++n) {
    const GifFault expected = n < kSig89.size() ? GifFault::NotGif : GifFault::Cut;
    EXPECT_EQ(gif_fault(std::span(whole.data(), n)), expected) << what << " cut to " << n << " bytes";
  }
}

TEST(GifCheck, RefusesAFileCutAtEveryLength) {
  expect_cut_everywhere(kWhole, "the small picture");
  expect_cut_everywhere(kSig89 + kScreenBare + kComment + kImageHeadLocal + kTable + kImageData + kTrailer,
                        "a comment and a local table");
}

// The game's own pictures, as the generator writes them: each whole, each refused when cut.
TEST(GifCheck, TheGamesPicturesAreWholeAndRefusedWhenCut) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PONDRUN_RUNTIME_DIR)) {
    if (entry.path().extension() != ".gif") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    expect_cut_everywhere(bytes, entry.path().filename().string());
    ++files;
  }
  EXPECT_GE(files, 20) << "the generator's pictures in " << PONDRUN_RUNTIME_DIR;
}

// The page tells the faults apart by these texts: each its own, none for a whole file.
TEST(GifCheck, EachFaultHasItsOwnText) {
  std::set<std::string_view> texts;
  for (GifFault f : {GifFault::NotGif, GifFault::Empty, GifFault::UnknownBlock, GifFault::Cut}) {
    EXPECT_FALSE(gif_fault_text(f).empty());
    texts.insert(gif_fault_text(f));
  }
  EXPECT_EQ(texts.size(), 4u);
  EXPECT_TRUE(gif_fault_text(GifFault::None).empty());
}

}  // namespace
}  // namespace pondrun
