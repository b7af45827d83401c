/*
 * Keeps the modified flag and the undo signals in step with every change to the undo stack. Each
 * entry point notes the modified flag, acts on the stack, then calls AfterRecord, which reports
 * dropped steps, a flipped flag and the new stack.
 */
#include "ui/change_hub.h"

namespace kyr::ui {

void ChangeHub::AfterRecord(bool modified_before) {
  if (const int dropped = undo_.TakeDroppedSteps(); dropped > 0)
    emit undoStepsDropped(QString::fromStdString(DroppedStepsMessage(dropped, undo_.byte_limit())));
  if (modified() != modified_before) emit modifiedChanged(modified());
  emit undoStackChanged();
}

void ChangeHub::MarkClean() {
  const bool before = modified();
  undo_.MarkClean();
  AfterRecord(before);
}

void ChangeHub::NoteReplaced() {
  const bool before = modified();
  undo_.Note(true);
  AfterRecord(before);
}

void ChangeHub::Undo() { Swap(&UndoStack::Undo); }

void ChangeHub::Redo() { Swap(&UndoStack::Redo); }

void ChangeHub::Swap(UndoneStep (UndoStack::*swap)(mapping_lib&, object_lib&)) {
  const bool before = modified();
  // A swap that found no step emits nothing: no stack update, no documentRestored.
  if (!(undo_.*swap)(maps_, objects_).done) return;
  AfterRecord(before);
  emit documentRestored();
}

}  // namespace kyr::ui
