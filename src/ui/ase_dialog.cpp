#include "ui/ase_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm16::TForm16(Editor& editor)
    : KyrForm(editor, "TForm16", QStringLiteral("Load .ASE file"), QSize(360, 300), FormFrame::Dialog) {
  CentreOnScreen();
}

void TForm16::Open() { ShowModalDialog(); }

}  // namespace kyr::ui
