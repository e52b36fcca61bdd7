// The game's opt-in journal of keys, hops, deaths, bays, sounds and presents (journal.h).
#include "platform/journal.h"

#include <cinttypes>
#include <cstdlib>
#include <string>

namespace pondrun {

namespace {
// Turns each journal entry into one line of text, sent to the platform's writer if there is one
// and otherwise to the file named by this variable.
constexpr const char* kJournalVariable = "PONDRUN_JOURNAL";
}

Journal::Journal(JournalWriter writer) : writer_(writer) {
  if (writer_ != nullptr) return;
  const char* path = std::getenv(kJournalVariable);
  if (path != nullptr && *path != '\0') file_ = std::fopen(path, "w");
}

Journal::~Journal() {
  if (file_ != nullptr) std::fclose(file_);
}

void Journal::write(uint64_t ms, std::string_view what, std::string_view detail) {
  if (writer_ != nullptr) {
    std::string line = std::to_string(ms) + " ";
    line.append(what);
    if (!detail.empty()) line.append(" ").append(detail);
    writer_(line.c_str());
    return;
  }
  if (file_ == nullptr) return;
  // A string_view need not end in a null byte, so the precision carries its length. The flush
  // below follows the whole line, so a reader is not left waiting for its end.
  std::fprintf(file_, "%" PRIu64 " %.*s", ms, static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(file_, " %.*s", static_cast<int>(detail.size()), detail.data());
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace pondrun
