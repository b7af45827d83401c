#pragma once
// The base of the dialogs that pick a file: the shared file chooser, a name field where a path
// can be typed ("Edit_Name"; the save dialog has its own "Edit1"), a "Browse..." button that opens
// the desktop's own file dialog, and a reason box ("Label_Error") that says why a file was
// refused. Each opening lists the folder again (files may have been saved since), keeping the
// pick while its file is there, and clears the last reason. The name field shows the picked
// file's name, and is empty while nothing is picked.
//
// Each kind of file (meshes, images, projects) has its current folder: the folder of the file of
// that kind picked last (a project read or saved counts too, also one read from the command line),
// at first the start folder. A dialog opens there when a file of its kind was picked in another
// dialog since it last moved.
//
// Enter in the name field picks the file it names (a folder is opened instead); whether the same
// Enter then goes on to the dialog's accepting button is the dialog's choice (NameEnterAccepts).

#include <QRect>
#include <QString>
#include <functional>

#include "ui/kyr_form.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace kyr::ui {

class FileChooser;

// What a file dialog picks; the dialogs of one kind share their folder.
enum class FileKind { Meshes, Images, Projects, Exports };

struct ChooserPlace {
  QString mask;  // "*.kyr", "*.bmp", …
  QRect drives, folders, files, error;
  QRect name;    // the name field; a null rect: the dialog has its own
  QRect browse;  // "Browse..."
};

// The project file last read or saved in `editor` (full path); empty when none was.
QString LastProjectFile(Editor& editor);
// A project file was read or saved: the project dialogs open in its folder, and the save dialog
// offers its name.
void RememberProjectFile(Editor& editor, const QString& path);
// The project has no file yet (a new project): the save dialog offers no name.
void ForgetProjectFile(Editor& editor);

class FileDialog : public KyrForm {
  Q_OBJECT
 public:
  FileDialog(Editor& editor, const char* form_name, const QString& caption, QSize client, FileKind kind);

  FileChooser* chooser() const { return chooser_; }
  FileKind kind() const { return kind_; }
  // Shows `text` in the reason box, reason first (paths in the shown folder cut to file names);
  // an empty text hides it.
  void ShowError(const QString& text);
  // What "OK" will do beyond the plain load, in the same box, in the plain text colour.
  void ShowNote(const QString& text);
  // Why "OK" cannot go ahead, in a sentence of the dialog's own: as written, in the strip under
  // the controls (ReasonKind::Statement).
  void ShowStatement(const QString& text);

  // Makes `folder` the current folder of this dialog's kind (a file was picked or saved there).
  void ShareFolder(const QString& folder);

  // The file a name typed into `edit` names, for a dialog that writes it: "~" is the home folder,
  // a name without a folder lies in the folder shown. Empty when the name has wildcard characters
  // or is empty (the reason is shown), and when it names a folder, which is opened instead (the
  // edit is cleared).
  QString WriteTarget(QLineEdit* edit);
  // Asks before `target` is replaced ("<name> exists already. Replace it?", "No" the default);
  // true when it is not there or the user says "Yes".
  bool MayReplace(const QString& target);
  // The caption "File name :" (`caption`) as wide as its text at (8, y + 2), and `edit` from there
  // to `right`, so the two never run into each other whatever font the system has.
  static void PlaceNameRow(QLabel* caption, QLineEdit* edit, int y, int right);

 protected:
  // Creates the chooser, its name field, "Browse..." and the reason box on `page` (the dialog
  // itself, or one of its pages).
  void InstallChooser(QWidget* page, const ChooserPlace& place);
  // Enter presses what `accept` returns, Esc what `cancel` returns (see InstallDialogKeys).
  void InstallKeys(std::function<QAbstractButton*()> accept, std::function<QAbstractButton*()> cancel);
  // "Browse...": the desktop's file dialog on the current folder; a file chosen there becomes the
  // pick. The save dialog asks for a name to save under instead.
  virtual void Browse();
  // Folders whose paths the reason box cuts to file names.
  virtual QStringList ShownFolders() const;
  // True: Enter in the name field, once it has picked a file, also presses the accepting button
  // (the project is opened at once); false: it only picks, and the dialog shows what it picked.
  virtual bool NameEnterAccepts() const { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Picks the file or opens the folder the name field names; false (with the reason shown) when
  // it names nothing.
  bool NameTyped();

  FileKind kind_;
  FileChooser* chooser_ = nullptr;
  QLabel* error_ = nullptr;
  QLineEdit* name_ = nullptr;
  int folder_seen_ = 0;  // the change of its kind's folder this dialog has followed
};

}  // namespace kyr::ui
