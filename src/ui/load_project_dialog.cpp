#include "ui/load_project_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

Tl_pro::Tl_pro(Editor& editor)
    : KyrForm(editor, "Tl_pro", QStringLiteral("Load project"), QSize(297, 183), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
