#include "ui/import_3ds_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm8::TForm8(Editor& editor)
    : KyrForm(editor, "TForm8", QStringLiteral("Load 3DS file"), QSize(300, 220), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
