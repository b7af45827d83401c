#include "ui/info_window.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm19::TForm19(Editor& editor)
    : KyrForm(editor, "TForm19", QStringLiteral("KYR information"), QSize(433, 357), FormFrame::Dialog) {
  CentreOnScreen();
}

}  // namespace kyr::ui
