/*
 * Builds the reason boxes that show why a dialog refused something, and gives dialogs their Enter
 * and Esc keys, centring and font-based label widths. A reason label lives in a scroll area whose
 * properties hold its home rectangle and how many pixels the dialog last grew for it. ShowReason
 * sets the text, and FitReasonBox first undoes the earlier growth and then grows the dialog again
 * only when the reason needs a strip.
 */
#include "ui/dialog_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

namespace kyr::ui {
namespace {
// The place a reason box was given, and how many pixels its dialog grew for a long reason.
constexpr const char* kHomeProperty = "kyrReasonHome";
constexpr const char* kGrownProperty = "kyrReasonGrown";
}  // namespace

// Both the box and the label start hidden. setWidget moves the label into the scroll area's
// viewport, so its direct parent is not the box.
QLabel* MakeReasonLabel(QWidget* page, const char* name, QRect place) {
  auto* box = new QScrollArea(page);
  box->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Box"));
  box->setFrameShape(QFrame::NoFrame);
  box->setWidgetResizable(true);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setGeometry(place);
  // Kept so that FitReasonBox can put the box back in its own place after a strip.
  box->setProperty(kHomeProperty, place);
  auto* label = new QLabel(box);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet(QStringLiteral("color: #b00000;"));
  box->setWidget(label);
  box->hide();
  label->hide();
  return label;
}

// Example: with shown folder "/data", the text "/data/a.kyr: read: bad header" becomes "a.kyr:
// read: bad header", which is cut at its last ": " into "bad header" on the first line and "a.kyr:
// read" under it.
QString ReasonText(const QString& text, const QStringList& shown_folders) {
  QString shown = text;
  for (QString folder : shown_folders) {
    if (folder.isEmpty()) continue;
    folder = QDir::cleanPath(folder);
    // The trailing slash is cut with the folder, so only the file name is left and no leading "/".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    shown.replace(folder, QString());
  }
  // Messages read "where: what", the innermost "what" last: it comes first here.
  const qsizetype cut = shown.lastIndexOf(QStringLiteral(": "));
  // With no ": ", or one at the very start, the text is shown as it is.
  if (cut <= 0) return shown;
  const QString what = shown.mid(cut + 2).trimmed();
  if (what.isEmpty()) return shown;
  return what + QLatin1Char('\n') + shown.left(cut);
}

namespace {

// Changes the height of `page` and of every widget up to its window (the window's fixed size
// included) by `delta` pixels.
void GrowDown(QWidget* page, int delta) {
  // The walk stops at the window. The window gets a fixed size, and the widgets under it are
  // resized.
  for (QWidget* w = page; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (w->isWindow())
      w->setFixedSize(w->width(), w->height() + delta);
    else
      w->resize(w->width(), w->height() + delta);
  }
}

// A reason that does not fit its box's own place (or any reason `in_strip`) gets a strip as wide
// as the page under everything else, and the dialog grows to hold it: up to kReasonLines lines
// show whole, longer ones scroll. Without a reason the dialog has its own size again.
void FitReasonBox(QScrollArea* box, QLabel* label, bool shown, bool in_strip) {
  constexpr int kReasonLines = 8;
  constexpr int kGap = 4;
  QWidget* page = box->parentWidget();
  const QRect home = box->property(kHomeProperty).toRect();
  const int grown = box->property(kGrownProperty).toInt();
  // The last growth is undone first, so repeated calls never add up.
  if (grown != 0) {
    GrowDown(page, -grown);
    box->setProperty(kGrownProperty, 0);
  }
  box->setGeometry(home);
  // A message that fits its home rectangle stays there with no growth. A statement always goes on
  // to the strip.
  if (!shown || (!in_strip && label->heightForWidth(home.width()) <= home.height())) return;
  // The strip keeps the home's left margin on both sides.
  const int width = page->width() - 2 * home.x();
  const int lines = label->fontMetrics().lineSpacing() * kReasonLines;
  // Example: with a line spacing of 16 px the strip is at most 128 px tall, and a taller text
  // scrolls inside it.
  const int height = std::min(label->heightForWidth(width), lines);
  const int delta = height + kGap;
  // The page's height is read before GrowDown, so the strip starts just under the old bottom edge.
  box->setGeometry(home.x(), page->height(), width, height);
  GrowDown(page, delta);
  box->setProperty(kGrownProperty, delta);
}

}  // namespace

void ShowReason(QLabel* label, const QString& text, const QStringList& shown_folders, ReasonKind kind) {
  // The label sits in the scroll area's viewport, so the parents are walked up to the QScrollArea.
  QWidget* box = label->parentWidget();
  while (box && !qobject_cast<QScrollArea*>(box)) box = box->parentWidget();
  label->setText(text.isEmpty()                    ? QString()
                 : kind == ReasonKind::Statement ? text
                                                 : ReasonText(text, shown_folders));
  label->setToolTip(text);
  label->setVisible(!text.isEmpty());
  if (box) {
    auto* area = static_cast<QScrollArea*>(box);
    FitReasonBox(area, label, !text.isEmpty(), kind == ReasonKind::Statement);
    box->setToolTip(text);
    box->setVisible(!text.isEmpty());
    // A new reason starts scrolled to its top.
    area->ensureVisible(0, 0);
  }
}

namespace {

// A key filter on the dialog that turns Enter and Esc into clicks of the buttons its callbacks
// return.
class DialogKeys : public QObject {
 public:
  DialogKeys(QWidget* dialog, std::function<QAbstractButton*()> accept, std::function<QAbstractButton*()> cancel)
      : QObject(dialog), accept_(std::move(accept)), cancel_(std::move(cancel)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is ignored so that keypad Enter counts, but any other modifier lets the
    // key pass.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QAbstractButton* button = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // A focused button takes Enter as a press of itself.
      auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
      // A focused button counts only when it is inside this dialog.
      if (focused && static_cast<QWidget*>(watched)->isAncestorOf(focused))
        button = focused;
      else
        button = accept_ ? accept_() : nullptr;
    } else if (key->key() == Qt::Key_Escape) {
      button = cancel_ ? cancel_() : nullptr;
    } else {
      return false;
    }
    // Enter and Esc are consumed even when no button is clicked, so they never reach the dialog's
    // default handling.
    if (button && button->isEnabled() && button->isVisibleTo(static_cast<QWidget*>(watched))) button->click();
    return true;
  }

 private:
  std::function<QAbstractButton*()> accept_, cancel_;
};

}  // namespace

void InstallDialogKeys(QWidget* dialog, std::function<QAbstractButton*()> accept,
                       std::function<QAbstractButton*()> cancel) {
  // The filter is a child of the dialog and is deleted with it.
  dialog->installEventFilter(new DialogKeys(dialog, std::move(accept), std::move(cancel)));
}

bool IsEnterKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void CentreOnScreen(QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Sizes the window first, so the frame geometry used for centring is current.
  w->adjustSize();
  QRect frame = w->frameGeometry();
  QRect over = screen->availableGeometry();
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (p->property("kyrDialogHost").toBool() && p->isVisible()) {
      over = p->frameGeometry();
      break;
    }
  frame.moveCenter(over.center());
  w->move(frame.topLeft());
}

int TextWidth(const QWidget* w, const QString& text) {
  // Adds 6 pixels for the control's frame.
  return w->fontMetrics().horizontalAdvance(text) + 6;
}

}  // namespace kyr::ui
