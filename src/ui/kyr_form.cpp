#include "ui/kyr_form.h"

#include <QCloseEvent>
#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "ui/dialog_support.h"
#include "ui/editor.h"

namespace kyr::ui {

KyrForm::KyrForm(Editor& editor, const char* form_name, const QString& caption, QSize client,
                 FormFrame frame)
    : QWidget(nullptr), editor_(editor), frame_(frame) {
  setObjectName(QString::fromLatin1(form_name));
  setWindowTitle(caption);
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  Qt::WindowFlags flags;
  switch (frame) {
    case FormFrame::Tool:
    case FormFrame::View:
      flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case FormFrame::Dialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
    case FormFrame::Fixed:
      flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      break;
    case FormFrame::Main:
      flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
      break;
    case FormFrame::Borderless:
      flags = Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
      break;
  }
  setWindowFlags(flags);
  if (client.isValid()) setFixedSize(client);
}

void KyrForm::CentreOnScreen() {
  if (parentWidget() != nullptr) {
    ui::CentreOnScreen(this);
    return;
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void KyrForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A dialog owned by the main window opens over it; a panel held in it has no screen place.
  if (!isWindow()) return;
  if (parentWidget() != nullptr && !event->spontaneous()) CentreOnScreen();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  QPoint at = frame.topLeft();
  // The right and bottom edges come inside first, then the top-left, which matters more.
  at.setX(std::min(at.x(), area.right() + 1 - frame.width()));
  at.setY(std::min(at.y(), area.bottom() + 1 - frame.height()));
  at.setX(std::max(at.x(), area.left()));
  at.setY(std::max(at.y(), area.top()));
  if (at != frame.topLeft()) move(pos() + (at - frame.topLeft()));
}

void KyrForm::ShowAndRaise() {
  show();
  BringToFront();
}

void KyrForm::BringToFront() {
  if (!isWindow()) {
    emit raiseWanted();
    return;
  }
  // The offscreen platform used by the window tests has no stacking order to change.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
  // activateWindow() does nothing for a window whose owner is active (Qt counts it active with
  // its owner): a dialog of the main window asks for the keyboard itself.
  if (windowHandle())
    windowHandle()->requestActivate();
  else
    activateWindow();
}

void KyrForm::ShowModalDialog() {
  editor_.SetFiveWindowsEnabled(false);
  ShowAndRaise();
}

void KyrForm::CloseDialog() {
  editor_.SetFiveWindowsEnabled(true);
  hide();
}

void KyrForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  // A window that a dialog keeps disabled stays as it is until the dialog is closed.
  if (!isEnabled()) return;
  if (frame_ == FormFrame::Fixed) return;  // no frame buttons: it closes through its own controls
  if (isDialog()) {
    CloseDialog();
  } else {
    hide();
    if (frame_ == FormFrame::View) emit closedByBox();
  }
}

}  // namespace kyr::ui
