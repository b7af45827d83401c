// Drives the editor to the picture at the top of the README and saves the whole screen.
// `kyr-readme-shot OUT.png PROJECT.kyr` runs under a display with a window manager (see
// scripts/readme-screenshot/make): in the main window, it opens PROJECT.kyr, presses "Continue",
// shows the texture of slot 0 and the object in MAP drawing, turned so its textured and coloured
// faces show, and grabs the screen once the window is up.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/splash.h"

namespace {

bool Press(QWidget* form, const char* name) {
  auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (button == nullptr || !button->isEnabled()) {
    std::fprintf(stderr, "kyr-readme-shot: %s of %s cannot be pressed\n", name, qPrintable(form->objectName()));
    return false;
  }
  button->click();
  return true;
}

void Turn(QWidget* menu, const char* bar, int value) {
  if (auto* b = menu->findChild<QScrollBar*>(QString::fromLatin1(bar))) b->setValue(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kyr-readme-shot OUT.png PROJECT.kyr\n");
    return 2;
  }
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QString out = QString::fromLocal8Bit(argv[1]);
  kyr::ui::EditorOptions options;
  options.hosting = kyr::ui::Hosting::Main;
  kyr::ui::Editor editor(options);
  std::string error;
  if (!editor.ReadProject(QString::fromLocal8Bit(argv[2]), error)) {
    std::fprintf(stderr, "kyr-readme-shot: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  QTimer::singleShot(500, [&] {
    bool ok = Press(editor.splash, "Button1") && Press(editor.main, "View_Map") && Press(editor.main, "View_Obj");
    ok = ok && Press(editor.menuMap, "SpeedButton1");      // "Map": the texture of slot 0
    ok = ok && Press(editor.menuObject, "SpeedButton2");   // page "V"
    ok = ok && Press(editor.menuObject, "SpeedButton16");  // "MAP"
    ok = ok && Press(editor.menuObject, "SpeedButton12");  // "All": the object view
    Turn(editor.menuObject, "ScrollBar1", 40);    // "Move X:"
    Turn(editor.menuObject, "ScrollBar3", -120);  // "Move Z:"
    Turn(editor.menuObject, "ScrollBar4", 16);    // "Rotate X:"
    Turn(editor.menuObject, "ScrollBar5", 140);   // "Rotate Y:"
    if (!ok) status = 1;
  });
  // The window manager places and frames the windows before the screen is taken.
  QTimer::singleShot(3000, [&] {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    if (screen.isNull() || !screen.save(out, "PNG")) {
      std::fprintf(stderr, "kyr-readme-shot: %s: cannot be written\n", qPrintable(out));
      status = 1;
    }
    // exit(), not quit(): quit asks every window to close, and the editor's windows decline.
    QCoreApplication::exit(status);
  });
  app.exec();
  return status;
}
