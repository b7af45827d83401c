#pragma once
// The export dialog (TExport, "Export"): the objects as glTF binary (.glb), glTF (.gltf) or OBJ
// for other programs. The file name is typed or picked as in the save dialog; a name ending in
// .glb, .gltf or .obj chooses that format, a name without an extension gets the format's. Options:
// every object or the current one, each object's current frame or all its frames, and the scale
// in metres per unit (0.01: a 256-unit object is 2.56 m). Environment-mapped faces take their
// coordinates from the object view as it is now.
//
// Before writing, the dialog asks when the named file exists already ("No" the default). A
// progress bar follows the export; afterwards the result line says what was written (files,
// meshes, triangles, textures) and what could not be carried, and "Cancel" becomes "Close". A
// failed export shows its reason and leaves the bar at 0. Enter presses "Export", Esc "Cancel".

#include "export/export.h"
#include "ui/file_dialog.h"

namespace kyr::ui {

class TExport : public FileDialog {
  Q_OBJECT
 public:
  explicit TExport(Editor& editor);

  // The options the controls hold now (format, objects, frames, scale, view); false with the
  // reason shown when the scale is not a number above 0.
  bool ReadOptions(ExportOptions& options);
  // The result line of the last export; empty before one.
  QString resultText() const;

  void FileListBox1Click(const QString& path);
  void FormatClick(ExportFormat format);
  void BitBtn2Click();  // "Export"
  void BitBtn1Click();  // "Cancel" / "Close"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void Browse() override;

 private:
  ExportFormat CheckedFormat() const;
  // The name in the edit with its extension turned to `format`'s (when it has one of the three).
  void FollowFormat(ExportFormat format);
  void ShowResult(const QString& text);

  QString last_file_;  // the file last exported to
};

}  // namespace kyr::ui
