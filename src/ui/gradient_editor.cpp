#include "ui/gradient_editor.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

Tgrad::Tgrad(Editor& editor)
    : KyrForm(editor, "Tgrad", QStringLiteral("GRADIANT EDITOR"), QSize(300, 200), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
