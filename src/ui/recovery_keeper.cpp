/*
 * Keeps a recovery copy of the document in step with unsaved changes. A single-shot timer delays
 * the snapshot after a change; TakeSnapshot serializes on the window thread and hands the bytes to
 * a background thread, whose result returns to Written through a queued call. changed_, writing_,
 * remove_after_write_ and left_ decide whether a snapshot starts, waits or is skipped, and whether
 * removing the copy must wait for the write.
 */
#include "ui/recovery_keeper.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/file_dialog.h"

namespace kyr::ui {

namespace {
constexpr int kDefaultDelayMs = 30000;
}  // namespace

// An option of -1 with KYR_RECOVERY_DELAY_MS set to 5000 gives 5000; unset, negative or not a
// number gives 30000; an option of 0 gives 0.
int RecoveryDelay(int option_ms) {
  if (option_ms >= 0) return option_ms;
  bool ok = false;
  const int env = qEnvironmentVariableIntValue("KYR_RECOVERY_DELAY_MS", &ok);
  return ok && env >= 0 ? env : kDefaultDelayMs;
}

RecoveryKeeper::RecoveryKeeper(Editor& editor, const std::string& folder, int delay_ms)
    : editor_(editor), store_(folder) {
  // Not restarted while active, so the delay counts from the first change of a burst: changes at 0
  // s and 20 s are written at 30 s.
  timer_.setSingleShot(true);
  timer_.setInterval(delay_ms);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::TakeSnapshot);
}

RecoveryKeeper::~RecoveryKeeper() {
  timer_.stop();
  if (writer_.joinable()) writer_.join();
  writing_ = false;  // its report to the window thread will not be delivered
  if (left_ || remove_after_write_ || !editor_.hub()->modified()) RemoveCopy();
}

void RecoveryKeeper::OnUndoStackChanged() {
  // A change that leaves the document unmodified, such as an undo back to the save point,
  // schedules nothing.
  if (left_ || !editor_.hub()->modified()) return;
  changed_ = true;
  changed_at_ = QDateTime::currentSecsSinceEpoch();
  if (!timer_.isActive()) timer_.start();
}

void RecoveryKeeper::OnModifiedChanged(bool modified) {
  if (modified) return;
  changed_ = false;
  timer_.stop();
  RemoveCopy();
}

void RecoveryKeeper::OnLeaving() {
  left_ = true;
  changed_ = false;
  timer_.stop();
  RemoveCopy();
}

void RecoveryKeeper::CopyIsCurrent() {
  changed_ = false;
  timer_.stop();
}

void RecoveryKeeper::TakeSnapshot() {
  // A write in progress: Written takes the next snapshot when it is done.
  if (!changed_ || writing_ || left_) return;
  changed_ = false;
  const mapping_lib& maps = editor_.maps();
  const object_lib& objects = editor_.objects();
  const uint64_t bytes = RecoverySnapshotBytes(maps, objects);
  if (bytes > kRecoverySnapshotLimit) {
    // Logged once while the document stays too large; a copy that fits clears the note for next
    // time.
    if (!too_large_noted_)
      Log(QStringLiteral("none is kept while the project holds %1 bytes, more than the %2 MiB that can "
                         "be copied without holding up the windows")
              .arg(bytes)
              .arg(kRecoverySnapshotLimit >> 20));
    too_large_noted_ = true;
    return;
  }
  too_large_noted_ = false;
  // The snapshot: the file's bytes, made here while the document cannot change.
  std::vector<uint8_t> file = SerializeProject(maps, objects);
  RecoveryNote note;
  note.project_file = LastProjectFile(editor_).toStdString();
  note.project_name = objects.project_name;
  note.changed_at = changed_at_;
  writing_ = true;
  // The previous thread has already finished; joining it before the assignment is required, since
  // assigning over a joinable std::thread terminates the program.
  if (writer_.joinable()) writer_.join();
  writer_ = std::thread([this, file = std::move(file), note = std::move(note)]() {
    std::string error;
    const bool ok = store_.Write(file, note, error);
    // Queued, so Written runs on this object's thread and not on the writer's.
    QMetaObject::invokeMethod(
        this, [this, ok, error = QString::fromStdString(error)] { Written(ok, error); }, Qt::QueuedConnection);
  });
}

void RecoveryKeeper::Written(bool ok, const QString& error) {
  writing_ = false;
  if (writer_.joinable()) writer_.join();
  if (!ok && error != last_error_) Log(error);
  last_error_ = ok ? QString() : error;
  if (remove_after_write_) RemoveCopy();
  emit copyWritten(ok);
  // Changes made meanwhile are copied now when their delay has run out.
  if (changed_ && !timer_.isActive()) TakeSnapshot();
}

void RecoveryKeeper::RemoveCopy() {
  // A file still being written cannot be removed yet; Written removes it afterwards.
  if (writing_) {
    remove_after_write_ = true;
    return;
  }
  remove_after_write_ = false;
  std::string error;
  if (!store_.Remove(error)) Log(QString::fromStdString(error));
}

void RecoveryKeeper::Log(const QString& text) {
  std::fprintf(stderr, "kyr: recovery copy: %s\n", text.toLocal8Bit().constData());
}

}  // namespace kyr::ui
