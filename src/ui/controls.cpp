/*
 * Builds dialog widgets from tables of rows and offers small helpers shared by dialogs: asking
 * before emptying frames, limiting typing in line edits, laying a value after its caption,
 * trimming names for display, setting text without signals, and showing questions, messages and
 * error labels. Question and message boxes open without blocking and are found again by object
 * name.
 */
#include "ui/controls.h"

#include <QButtonGroup>
#include <algorithm>
#include <QFrame>
#include <QGroupBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QValidator>

namespace kyr::ui {

// Rows are built in order; a row's parent is looked up by name among widgets already built,
// falling back to the page when absent. Radio groups are shared across calls only when the caller
// passes a map.
void BuildControls(QWidget* page, std::initializer_list<ControlRow> rows,
                   QHash<int, QButtonGroup*>* groups) {
  QHash<int, QButtonGroup*> local;
  if (groups == nullptr) groups = &local;
  for (const ControlRow& row : rows) {
    QWidget* parent = page;
    if (row.parent) {
      if (QWidget* g = page->findChild<QWidget*>(QString::fromLatin1(row.parent))) parent = g;
    }
    QWidget* w = nullptr;
    const QString caption = QString::fromUtf8(row.caption ? row.caption : "");
    switch (row.kind) {
      case Ctl::BitBtn:
        w = new QPushButton(caption, parent);
        break;
      case Ctl::SpeedRadio:
      case Ctl::SpeedToggle: {
        auto* b = new QToolButton(parent);
        b->setText(caption);
        b->setCheckable(true);
        b->setChecked(row.flags & kDown);
        // Group 0 means no group: such a speed radio toggles on its own.
        if (row.kind == Ctl::SpeedRadio && row.group != 0) {
          QButtonGroup*& g = (*groups)[row.group];
          // The first button of a group number creates that group, owned by the page.
          if (g == nullptr) {
            g = new QButtonGroup(page);
            g->setExclusive(true);
          }
          g->addButton(b);
        }
        w = b;
        break;
      }
      case Ctl::Label:
        w = new QLabel(caption, parent);
        break;
      case Ctl::Check: {
        auto* c = new QCheckBox(caption, parent);
        c->setChecked(row.flags & kDown);
        w = c;
        break;
      }
      case Ctl::Edit:
        w = new QLineEdit(caption, parent);
        break;
      case Ctl::HScroll:
        w = new QScrollBar(Qt::Horizontal, parent);
        break;
      case Ctl::VScroll:
        w = new QScrollBar(Qt::Vertical, parent);
        break;
      case Ctl::Group:
        w = new QGroupBox(caption, parent);
        break;
      case Ctl::Progress: {
        auto* p = new QProgressBar(parent);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        w = p;
        break;
      }
      case Ctl::UpDown:
        w = new QSpinBox(parent);
        break;
      case Ctl::List: {
        auto* l = new QListWidget(parent);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        w = l;
        break;
      }
      case Ctl::ErrorLabel: {
        auto* l = new QLabel(caption, parent);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #b00000;"));
        l->hide();
        w = l;
        break;
      }
      case Ctl::Bevel: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Sunken);
        w = f;
        break;
      }
    }
    w->setObjectName(QString::fromLatin1(row.name));
    if (row.hint && *row.hint) w->setToolTip(QString::fromUtf8(row.hint));
    w->setGeometry(row.x, row.y, row.w, row.h);
    w->setEnabled(!(row.flags & kDisabled));
    if (row.flags & kHidden) w->hide();
  }
}

// An empty list returns true without asking. Example: frames {2, 5} ask "Frames 2, 5 of this
// object hold …".
bool ConfirmEmptyingFrames(QWidget* dialog, const std::vector<int>& frames, const QString& what) {
  if (frames.empty()) return true;
  QStringList numbers;
  for (int f : frames) numbers << QString::number(f);
  const QString question =
      frames.size() == 1
          ? QStringLiteral("Frame %1 of this object holds %2. Import anyway?").arg(numbers.front(), what)
          : QStringLiteral("Frames %1 of this object hold %2. Import anyway?").arg(numbers.join(QStringLiteral(", ")), what);
  // "Yes" empties frames: Enter, and a box closed any other way, keep them.
  const auto answer = QMessageBox::question(dialog, dialog->windowTitle(), question,
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

namespace {

// Accepts a text up to the larger of the typing limit and the last length the program showed. With
// a limit of 8 after showing a 12-character name, the user may keep up to 12 characters.
class TypingLimit : public QValidator {
 public:
  TypingLimit(QLineEdit* edit, int chars) : QValidator(edit), chars_(chars) {}
  State validate(QString& input, int&) const override {
    return input.size() <= std::max<qsizetype>(chars_, shown_) ? Acceptable : Invalid;
  }
  // The program showed a text of this length: the user may edit it within that length.
  void Shown(qsizetype length) { shown_ = length; }

 private:
  int chars_;
  qsizetype shown_ = 0;
};

}  // namespace

void LimitTyping(QLineEdit* edit, int chars) {
  // The validator alone decides the length; the edit's own maximum is set out of the way.
  edit->setMaxLength(32767);
  auto* limit = new TypingLimit(edit, chars);
  limit->Shown(edit->text().size());
  edit->setValidator(limit);
}

void PlaceAfterCaption(QLabel* caption, QLabel* value, int gap) {
  // The caption is shrunk to its text plus 2 pixels. Example: caption at x 10 and 30 wide with gap
  // 4 puts the value at 44, and in a 200-wide parent it gets 154, never less than 8.
  const int width = caption->fontMetrics().horizontalAdvance(caption->text()) + 2;
  caption->resize(width, caption->height());
  const int left = caption->x() + width + gap;
  const int room = value->parentWidget() ? value->parentWidget()->width() - left - 2 : value->width();
  value->setGeometry(left, value->y(), std::max(room, 8), value->height());
}

// Only trailing spaces are removed; an all-space name shows as empty.
QString ShownName(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return QString::fromStdString(name.substr(0, end));
}

void ShowTextQuietly(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;  // keeps the cursor where the user is typing
  // The limit learns the new length first: the edit validates the text it is given, and a text
  // it found invalid would let the next keystroke through unchecked.
  if (auto* limit = dynamic_cast<TypingLimit*>(const_cast<QValidator*>(edit->validator())))
    limit->Shown(text.size());
  const QSignalBlocker quiet(edit);
  edit->setText(text);
}

// Returns at once; `yes` runs later, only when "Yes" was clicked. "No" is the default, and the box
// deletes itself when closed.
void AskThen(QWidget* parent, const char* name, const QString& question, std::function<void()> yes) {
  auto* box = new QMessageBox(QMessageBox::Question, parent->windowTitle(), question,
                              QMessageBox::Yes | QMessageBox::No, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setDefaultButton(QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, parent, [box, yes = std::move(yes)](int) {
    if (box->standardButton(box->clickedButton()) == QMessageBox::Yes) yes();
  });
  box->open();
}

// A box of the same name already under `parent` is reused, so repeated messages replace its text
// instead of stacking boxes.
QMessageBox* ShowMessage(QWidget* parent, const char* name, QMessageBox::Icon icon, const QString& text) {
  auto* box = parent->findChild<QMessageBox*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  if (box == nullptr) {
    box = new QMessageBox(icon, parent->windowTitle(), QString(), QMessageBox::Ok,
                          parent);
    box->setObjectName(QString::fromLatin1(name));
  }
  box->setText(text);
  box->open();
  return box;
}

// An empty text hides the label; the tooltip carries the whole text when the wrapped label cuts
// it.
void ShowErrorText(QLabel* label, const QString& text) {
  label->setText(text);
  label->setToolTip(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace kyr::ui
