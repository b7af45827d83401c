#include "ui/insert_frames_dialog.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm9::TForm9(Editor& editor)
    : KyrForm(editor, "TForm9", QStringLiteral("Insert frames"), QSize(200, 110), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
