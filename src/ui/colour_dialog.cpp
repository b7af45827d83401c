#include "ui/colour_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm14::TForm14(Editor& editor)
    : KyrForm(editor, "TForm14", QStringLiteral("Define color"), QSize(260, 200), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
