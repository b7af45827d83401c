#include "ui/import_progress.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm11::TForm11(Editor& editor)
    : KyrForm(editor, "TForm11", QStringLiteral("Import"), QSize(260, 60), FormFrame::Fixed) {
  CentreOnScreen();
}

}  // namespace kyr::ui
