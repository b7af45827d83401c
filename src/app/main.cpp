// The KYR editor: creates its windows in order, shows the splash, and runs until the main
// toolbar closes.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "ui/editor.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("KYR"));
  // Hidden dialogs and tool windows must not end the program; only the toolbar does.
  app.setQuitOnLastWindowClosed(false);
  try {
    kyr::ui::Editor editor;
    app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("KYR"), QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
