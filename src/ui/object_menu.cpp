#include "ui/object_menu.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

#include "ui/controls.h"

namespace kyr::ui {

TMenu_Object::TMenu_Object(Editor& editor)
    : KyrForm(editor, "TMenu_Object", QStringLiteral("Menu_Object"), QSize(105, 537), FormFrame::Tool) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  move((screen ? screen->geometry().width() : 1024) - 110, 100);
}

}  // namespace kyr::ui
