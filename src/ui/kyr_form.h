#pragma once
// The base of every window: named after its form (objectName "TMain", "TForm9", …), created once
// and then shown and hidden. Closing a window through its frame hides it; closing a dialog that
// way re-enables the five windows, as its Cancel button would.

#include <QWidget>

namespace kyr::ui {

class Editor;

enum class FormFrame {
  Tool,        // a floating tool window with a close box
  Dialog,      // a dialog frame: the five windows are disabled while it is up
  Fixed,       // a fixed frame without system buttons
  View,        // a preview of fixed size with a close box, which hides it (closedByBox follows)
  Main,        // the main window: system menu and minimise box
  Borderless,  // the splash
};

class KyrForm : public QWidget {
  Q_OBJECT
 public:
  KyrForm(Editor& editor, const char* form_name, const QString& caption, QSize client,
          FormFrame frame);

  Editor& editor() const { return editor_; }
  bool isDialog() const { return frame_ == FormFrame::Dialog; }

  // The control named `name` (its component name), or null.
  template <typename T = QWidget>
  T* Control(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }

  // Centres the window on the window that owns it (the main window), or on the screen.
  void CentreOnScreen();
  // Shows the window and brings it to the front.
  void ShowAndRaise();
  void BringToFront();
  // Shows this dialog with the five windows disabled.
  void ShowModalDialog();
  // Hides this dialog and enables the five windows again.
  void CloseDialog();

 signals:
  // A View window was hidden through its frame's close box.
  void closedByBox();
  // Held inside another window, it asks its host to bring it to the front (BringToFront).
  void raiseWanted();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keeps the window inside the screen's available area: the places the windows are given
  // assume a screen larger than some have.
  void showEvent(QShowEvent* event) override;

 private:
  Editor& editor_;
  FormFrame frame_;
};

}  // namespace kyr::ui
