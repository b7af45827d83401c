#pragma once
// The base of the dialogs that pick a file: the shared file chooser and an error label under it
// ("Label_Error") that says why a file was refused. Each opening lists the folder again (files
// may have been saved since) and clears the last error.

#include <QRect>
#include <QString>

#include "ui/kyr_form.h"

class QLabel;

namespace kyr::ui {

class FileChooser;

struct ChooserPlace {
  QString mask;  // "*.kyr", "*.bmp", …
  QRect drives, folders, files, error;
};

class FileDialog : public KyrForm {
  Q_OBJECT
 public:
  FileDialog(Editor& editor, const char* form_name, const QString& caption, QSize client);

  FileChooser* chooser() const { return chooser_; }
  // Shows `text` in the error label; an empty text hides it.
  void ShowError(const QString& text);

 protected:
  // Creates the chooser and its error label on `page` (the dialog itself, or one of its pages).
  void InstallChooser(QWidget* page, const ChooserPlace& place);
  void showEvent(QShowEvent* event) override;

 private:
  FileChooser* chooser_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace kyr::ui
