#include "ui/bitmap_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm5::TForm5(Editor& editor)
    : KyrForm(editor, "TForm5", QStringLiteral("Load BMP file"), QSize(330, 250), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
