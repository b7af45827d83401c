#include "ui/splash.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/icons.h"
#include "ui/main_toolbar.h"

namespace kyr::ui {

TForm15::TForm15(Editor& editor)
    : KyrForm(editor, "TForm15", QStringLiteral("KYR"), QSize(422, 171), FormFrame::Borderless) {
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(SplashPicture(422, 171));
  picture->setGeometry(0, 0, 422, 171);
  auto* text = new QLabel(QStringLiteral("KYR editor  -  version 0.1b  -  16 December 2026"), this);
  text->setObjectName(QStringLiteral("Label1"));
  text->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  // As wide as the line in its bold font (the style sheet's font counts once polished), within
  // the picture.
  text->ensurePolished();
  text->setGeometry(16, 20, std::min(TextWidth(text, text->text()) + 8, 422 - 32), 20);
  auto* go = new QPushButton(QStringLiteral("Continue"), this);
  go->setObjectName(QStringLiteral("Button1"));
  go->setGeometry(16, 130, 80, 25);
  go->setDefault(true);
  connect(go, &QPushButton::clicked, this, &TForm15::Button1Click);
  // Enter is "Continue"; the splash has nothing for Esc to cancel.
  InstallDialogKeys(this, [go] { return go; }, nullptr);
  CentreOnScreen();
  show();
}

void TForm15::Button1Click() {
  editor().main->setEnabled(true);
  hide();
}

}  // namespace kyr::ui
