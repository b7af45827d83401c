#pragma once
// Windows are built from tables of their controls: component name (the objectName), kind, caption,
// hint, place, initial state. A window's file then reads like its description, and tests find
// every control by its name.

#include <QHash>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QWidget;
class QButtonGroup;
class QLabel;
class QLineEdit;

namespace kyr::ui {

enum class Ctl {
  BitBtn,       // push button (QPushButton)
  SpeedRadio,   // checkable tool button in an exclusive group (`group`)
  SpeedToggle,  // checkable tool button that may be up (group 0, or a non-exclusive group)
  Label,        // QLabel
  Edit,         // QLineEdit
  HScroll,      // horizontal QScrollBar
  VScroll,      // vertical QScrollBar
  Group,        // QGroupBox with a title; later rows may name it as their parent
  Progress,     // QProgressBar
  UpDown,       // QSpinBox
  List,         // QListWidget, several lines selectable
  Bevel,        // a sunken frame
  ErrorLabel,   // a wrapped red QLabel, hidden until it has something to say
  Check,        // QCheckBox; kDown: checked at first
};

enum CtlFlags : unsigned {
  kNone = 0,
  kDisabled = 1u << 0,
  kHidden = 1u << 1,
  kDown = 1u << 2,  // speed buttons: starts down
};

struct ControlRow {
  const char* name;
  Ctl kind;
  const char* caption;
  const char* hint;
  int x, y, w, h;
  unsigned flags = kNone;
  int group = 0;              // speed buttons: the radio group's number
  const char* parent = nullptr;  // a Group row's name, or null for the page given to Build
};

// Creates the controls of `rows` on `page` (or on the named group box). Radio groups are kept in
// `groups` by number so that several tables can share one.
void BuildControls(QWidget* page, std::initializer_list<ControlRow> rows,
                   QHash<int, QButtonGroup*>* groups = nullptr);

// Asks before an import empties other frames of the object ("Frame 2 of this object holds
// <what>. Import anyway?", "Frames 0, 2 of this object hold <what>. …"), "No" the default.
// True when there are none or the user says yes.
bool ConfirmEmptyingFrames(QWidget* dialog, const std::vector<int>& frames, const QString& what);

// Limits what the user types into `edit` to `chars` characters. A longer text that the program
// puts there with ShowTextQuietly (a name read from a file) shows whole, and the user may edit it
// within its own length.
void LimitTyping(QLineEdit* edit, int chars);

// Makes `caption` as wide as its text in its own font and puts `value` right after it, so the
// two never run into each other whatever font the system has.
void PlaceAfterCaption(QLabel* caption, QLabel* value, int gap = 4);

// A name as the name edits show it: without the padding spaces a name read from a file carries.
QString ShownName(const std::string& name);

// Puts a text that the program shows (a name from the model) into `edit` with its change signal
// blocked, so that it never echoes back into the model.
void ShowTextQuietly(QLineEdit* edit, const QString& text);

// Asks `question` (Yes / No) in a box over `parent` without blocking, and runs `yes` when the
// user answers Yes. The box's objectName is `name`, so tests find it.
void AskThen(QWidget* parent, const char* name, const QString& question, std::function<void()> yes);

// Shows `text` with an "OK" button in the box named `name` over `parent` without blocking; the box
// is made on first use and kept, so that each showing is the same box. Returns it.
QMessageBox* ShowMessage(QWidget* parent, const char* name, QMessageBox::Icon icon, const QString& text);

// Shows `text` in an error label (also as its tooltip, for texts longer than the label);
// an empty text hides the label.
void ShowErrorText(QLabel* label, const QString& text);

}  // namespace kyr::ui
