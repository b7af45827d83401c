#include "ui/change_hub.h"

namespace kyr::ui {

void ChangeHub::AfterRecord(bool modified_before) {
  if (const int dropped = undo_.TakeDroppedSteps(); dropped > 0)
    emit undoStepsDropped(QString::fromStdString(DroppedStepsMessage(dropped, undo_.byte_limit())));
  if (modified() != modified_before) emit modifiedChanged(modified());
  emit undoStackChanged();
}

void ChangeHub::Edited(bool changed) {
  const bool before = modified();
  undo_.Note(changed);
  AfterRecord(before);
}

void ChangeHub::MarkClean() {
  const bool before = modified();
  undo_.MarkClean();
  AfterRecord(before);
}

void ChangeHub::Undo() {
  const bool before = modified();
  const UndoneStep step = undo_.Undo(maps_, objects_);
  if (!step.done) return;
  AfterRecord(before);
  emit documentRestored();
}

void ChangeHub::Redo() {
  const bool before = modified();
  const UndoneStep step = undo_.Redo(maps_, objects_);
  if (!step.done) return;
  AfterRecord(before);
  emit documentRestored();
}

}  // namespace kyr::ui
