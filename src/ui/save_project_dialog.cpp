#include "ui/save_project_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

Ts_pro::Ts_pro(Editor& editor)
    : KyrForm(editor, "Ts_pro", QStringLiteral("Save project"), QSize(301, 243), FormFrame::Dialog) {
  CentreOnScreen();
  BuildControls(this, {{"ProgressBar1", Ctl::Progress, "", nullptr, 8, 212, 285, 16}});
}

void Ts_pro::ResetProgress() {
  if (auto* bar = Control<QProgressBar>("ProgressBar1")) bar->setValue(0);
}

}  // namespace kyr::ui
