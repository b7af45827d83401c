#pragma once
// The base of the dialogs that pick a file: the shared file chooser, a name field where a path
// can be typed ("Edit_Name"; the save dialog has its own "Edit1"), a "Browse..." button that opens
// the desktop's own file dialog, and a reason box ("Label_Error") that says why a file was
// refused. Each opening lists the folder again (files may have been saved since), keeping the
// pick while its file is there, and clears the last reason.
//
// The file dialogs of one editor share a current folder: the folder of the file picked last in
// any of them. A dialog opens there when a file was picked elsewhere since it last moved.

#include <QRect>
#include <QString>
#include <functional>

#include "ui/kyr_form.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace kyr::ui {

class FileChooser;

struct ChooserPlace {
  QString mask;  // "*.kyr", "*.bmp", …
  QRect drives, folders, files, error;
  QRect name;    // the name field; a null rect: the dialog has its own
  QRect browse;  // "Browse..."
};

class FileDialog : public KyrForm {
  Q_OBJECT
 public:
  FileDialog(Editor& editor, const char* form_name, const QString& caption, QSize client);

  FileChooser* chooser() const { return chooser_; }
  // Shows `text` in the reason box, reason first (paths in the shown folder cut to file names);
  // an empty text hides it.
  void ShowError(const QString& text);

  // Makes `folder` the folder the file dialogs of this editor share (a file was picked or saved
  // there).
  void ShareFolder(const QString& folder);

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
  void showEvent(QShowEvent* event) override;

 private:
  void NameTyped();

  FileChooser* chooser_ = nullptr;
  QLabel* error_ = nullptr;
  QLineEdit* name_ = nullptr;
  int shared_seen_ = 0;  // the shared folder's change this dialog has followed
};

}  // namespace kyr::ui
