#pragma once
// The ASE dialog (TForm16, "Load .ASE file"): page "load" picks and scans a file; page "import"
// lists its mesh objects, takes the picked ones and a scale, and imports them into the current
// frame of the current object.

#include <QString>

#include "import/ase_import.h"
#include "ui/file_dialog.h"

class QStackedWidget;

namespace kyr::ui {

class TForm16 : public FileDialog {
  Q_OBJECT
 public:
  explicit TForm16(Editor& editor);

  QStackedWidget* notebook() const { return notebook_; }
  double scale() const { return scale_; }
  const AseScan& scan() const { return scan_; }

  // Shows the dialog on its "load" page with the five windows disabled.
  void Open();
  void BitBtn2Click();  // "Open": the scan
  void ListBox1Click();
  void BitBtn3Click();  // "Import"
  void CancelClick();   // "Cancel" on either page

 private:
  void ShowImportError(const QString& text);

  QStackedWidget* notebook_;
  AseScan scan_;
  double scale_ = 1.0;
};

}  // namespace kyr::ui
