// Fuzz target: the lock file beside a recovery copy. Any text is read or refused with a reason; a
// note that is read is written back as text that reads as the same note, and that text is the
// same when written again.

#include <string>

#include "fuzz_check.h"
#include "project/recovery.h"

using namespace kyr;

namespace {

bool Same(const RecoveryNote& a, const RecoveryNote& b) {
  return a.owner.pid == b.owner.pid && a.owner.start_ticks == b.owner.start_ticks &&
         a.owner.boot_id == b.owner.boot_id && a.project_file == b.project_file &&
         a.project_name == b.project_name && a.changed_at == b.changed_at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RecoveryNote note;
  std::string error;
  if (!ParseRecoveryNote(text, note, error)) {
    FUZZ_CHECK(!error.empty(), "a refused lock says why");
    return 0;
  }
  const std::string written = FormatRecoveryNote(note);
  RecoveryNote back;
  FUZZ_CHECK(ParseRecoveryNote(written, back, error), error);
  FUZZ_CHECK(Same(note, back), "a written note reads as itself");
  FUZZ_CHECK(FormatRecoveryNote(back) == written, "writing a note again gives the same text");
  return 0;
}
