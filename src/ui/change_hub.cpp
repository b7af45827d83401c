#include "ui/change_hub.h"

namespace kyr::ui {

void ChangeHub::Edited(bool changed) {
  const bool before = state_.modified();
  if (state_.Note(changed) != before) emit modifiedChanged(true);
}

void ChangeHub::MarkClean() {
  const bool before = state_.modified();
  state_.MarkClean();
  if (before) emit modifiedChanged(false);
}

}  // namespace kyr::ui
