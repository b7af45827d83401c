#pragma once
// The ASE dialog (TForm16, "Load .ASE file"): page "load" picks and scans a file; page "import"
// lists its mesh objects in aligned columns under the headings "Name", "Vertex" and "Faces"
// (fixed-pitch, as wide as their widest entry), takes the picked ones and a scale,
// shows how large they come out at that scale, and imports them into the current frame of the
// current object. Enter presses "Open" or "Import", Esc "Cancel".

#include <QString>
#include <array>
#include <map>

#include "import/ase_import.h"
#include "ui/file_dialog.h"

class QStackedWidget;

namespace kyr::ui {

class MeshListColumns;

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
  std::vector<int> PickedLines() const;
  // The list's lines in columns under the headings.
  void FillList();
  // "size at x1: …" for the picked lines at the chosen scale.
  void ShowExtent();

  QStackedWidget* notebook_;
  AseScan scan_;
  double scale_ = 1.0;
  std::map<int, AseBounds> bounds_;  // per list line, read when first picked
  MeshListColumns* columns_;
};

}  // namespace kyr::ui
