#pragma once
// Keeps the recovery copy of the editor's document (project/recovery.h). While the document has
// unsaved changes, the copy is written at most `delay` after a change: the document is
// serialized on the window thread (a few milliseconds for a project of 5 MB) and the file is
// written on a background thread, so the windows never wait for the disk. Changes made while a
// copy is being written are copied as soon as it is done. The copy is removed when the document
// becomes unmodified (saved, read from a file, undone back to the save point) and when the user
// leaves the editor (Quit). A document larger than kRecoverySnapshotLimit is not copied; the log
// (stderr) says so once.
//
// The Editor connects the change route to the keeper's slots once.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <thread>

#include "project/recovery.h"

namespace kyr::ui {

class Editor;

class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  RecoveryKeeper(Editor& editor, const std::string& folder, int delay_ms);
  // Waits for a write in progress. The copy stays only while the document has unsaved changes
  // and the user did not leave: an editor that ends without Quit keeps its work recoverable.
  ~RecoveryKeeper() override;

  RecoveryStore& store() { return store_; }
  int delay() const { return timer_.interval(); }
  // True when nothing waits to be copied and no write runs: the copy on disk (if any) holds the
  // document as it is, or the last write failed (lastError says why).
  bool idle() const { return !changed_ && !writing_; }
  const QString& lastError() const { return last_error_; }

  // The document may have changed (a step was recorded, undone or redone).
  void OnUndoStackChanged();
  void OnModifiedChanged(bool modified);
  // Quit: the user wants nothing kept.
  void OnLeaving();
  // The copy on disk holds the document as it is (it was just recovered from it).
  void CopyIsCurrent();

 signals:
  // A copy was written (or writing it failed); for the log and the tests.
  void copyWritten(bool ok);

 private:
  // The timer's end: a snapshot of the document goes to a background write.
  void TakeSnapshot();
  // Back on the window thread after a background write.
  void Written(bool ok, const QString& error);
  void RemoveCopy();
  void Log(const QString& text);

  Editor& editor_;
  RecoveryStore store_;
  QTimer timer_;
  std::thread writer_;
  bool writing_ = false;
  bool changed_ = false;             // a change not yet in the copy
  bool remove_after_write_ = false;  // removal asked for while a write ran
  bool left_ = false;
  bool too_large_noted_ = false;
  int64_t changed_at_ = 0;  // seconds since 1970: the newest change
  QString last_error_;
};

// The delay between a change and its copy: `option_ms` when not negative, else the environment's
// KYR_RECOVERY_DELAY_MS (milliseconds, for tests and trials), else 30 seconds.
int RecoveryDelay(int option_ms);

}  // namespace kyr::ui
