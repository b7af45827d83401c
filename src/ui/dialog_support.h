#pragma once
// What the dialogs share beyond their controls: the box that shows why something was refused,
// the keys Enter and Esc, and label widths taken from the font the system really has.

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QEvent;
class QLabel;
class QWidget;

namespace kyr::ui {

// A reason box: the word-wrapped label `name` in a frameless scroll area `name`_Box at `place` on
// `page`, hidden until it has something to say. A reason that does not fit there shows in a strip
// as wide as the page under its other controls, the dialog growing to hold up to eight lines
// (longer reasons scroll); the dialog is its own size again when the reason goes.
QLabel* MakeReasonLabel(QWidget* page, const char* name, QRect place);

// What a reason box shows: a system's or a reader's message "where: what", which reads better with
// "what" first, in its box (the strip when it does not fit there); or a statement, a sentence of
// the dialog's own, as written (its subject first) and always in the strip under the controls.
enum class ReasonKind { Message, Statement };

// Shows `text` in a reason box (empty: hides it). A message reads the reason first: "where: what"
// shows "what" on its first line and "where" under it; paths in `shown_folders` (folders the
// dialog shows anyway) are cut to their file names. The whole text, paths and all, is the tooltip.
void ShowReason(QLabel* label, const QString& text, const QStringList& shown_folders = {},
                ReasonKind kind = ReasonKind::Message);

// The text a reason box shows for `text` (see ShowReason).
QString ReasonText(const QString& text, const QStringList& shown_folders);

// Enter presses the button `accept` returns and Esc the one `cancel` returns (either may return
// null), each only when it is enabled and shown. A key already taken by the focused control (a
// folder opened by Enter in the folder list) goes no further, and Enter on a focused button
// presses that button. Installed once per dialog.
void InstallDialogKeys(QWidget* dialog, std::function<QAbstractButton*()> accept,
                       std::function<QAbstractButton*()> cancel);

// True for a press of Enter or Return (the keypad's too) without other modifiers.
bool IsEnterKey(const QEvent* event);

// Moves the window `w` to the middle of the main window that owns it (through its parents), or
// else of its screen's free area. The toolbar's questions would otherwise sit over the small
// toolbar, pushed into the screen's corner over it.
void CentreOnScreen(QWidget* w);

// The width `text` takes in `w`'s font, with a little room for the control's frame.
int TextWidth(const QWidget* w, const QString& text);

}  // namespace kyr::ui
