#pragma once
// The mesh-file dialog (TForm8, "Load mesh file"), opened by the object menu's "3DS": picks a
// mesh file of any format the converter reads (its list shows the extensions "conv.exe -l"
// reports), lists the file's meshes with their vertex and face counts, takes the picked ones
// (all at first), a scale and the check boxes "Texture coordinates and texture" (on at first) and
// "Simplify to fit", and imports them into the current frame of the current object through the
// converter, showing the steps in the import progress window.
//
// A picked file (by the mouse, the keys or a typed path) is measured at once: the converter reads
// it on a worker thread without writing anything and lists its meshes; the size line
// ("Label_Size") shows how large the picked meshes come out at the chosen scale, and the counts
// line ("Label_Counts") their vertex and face counts. A mesh without a name is listed as "FILE
// mesh N"; a long name is cut in the middle (whole in the line's tooltip). Picked meshes over an
// object's limits are refused: "Ok" is disabled, the reason box says why with their counts and the
// limits, and "Simplify to fit" becomes available: with it down the converter simplifies them
// (measured again, the counts shown before anything is imported). Coordinates too large for the
// chosen scale (the size line says "too large"), coordinates that are not finite numbers, or none
// that are, disable "Ok" too, and the reason box says why; a size is only ever made of finite
// coordinates, and one that no scale brings within 16 bits shows no numbers. A file the converter
// cannot read shows the reason instead. A new pick, "Ok", "Cancel" and closing stop a measurement
// still running.
//
// The import is one undo step (geometry, new texture slots, coordinates). An image that cannot be
// found or read leaves its faces flat; the geometry comes in, the dialog stays open and names the
// image. Enter in the name field picks the file it names; Enter elsewhere presses "Ok", Esc
// "Cancel".

#include <QString>
#include <memory>
#include <thread>

#include "import/converter_extent.h"
#include "import/mesh_conversion.h"
#include "ui/file_dialog.h"

namespace kyr::ui {

class MeshListColumns;

class TForm8 : public FileDialog {
  Q_OBJECT
 public:
  explicit TForm8(Editor& editor);
  ~TForm8() override;

  // The converter to run; empty: conv.exe in the start directory, then beside the editor.
  void setConverter(const QString& path) { converter_ = path; }
  // The scale the buttons "x 100" … "x 0.01" chose ("x 1" at first).
  double scale() const { return scale_; }
  // What "Ok" would ask of the converter now.
  MeshConversion conversion() const;

  // Shows the dialog with the five windows disabled; the file list shows what the converter reads.
  void Open();
  void BitBtn1Click();  // "Ok"
  void BitBtn3Click();  // "Cancel"

  // Waits until every measurement wanted is done and its result shown.
  void FinishMeasuring();

 protected:
  QStringList ShownFolders() const override;
  bool NameEnterAccepts() const override { return false; }
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Measurement;
  std::string ConverterToRun() const;
  // The file list's mask from "conv.exe -l", asked once per converter.
  void ListFormats();
  // The mesh list of `path` is wanted ("": none).
  void Measure(const QString& path);
  // A measurement of `conversion` (the list, or the picks simplified) is wanted for the file.
  void Want(const MeshConversion& conversion);
  void StartMeasuring();
  // A measurement ended (on the dialog's thread): its result is shown if it is still wanted.
  void MeasuringEnded(const std::shared_ptr<Measurement>& ended);
  void StopMeasuring();
  // The picks changed, or a check box: counts, limits, size and "Ok" follow.
  void PicksChanged();
  void ShowExtent();
  // "Every frame (N)": enabled for a file of more than one frame.
  void ShowFrames(int frames);

  QString converter_;
  QString converter_folder_;  // of the converter run last
  QString formats_of_;        // the converter whose formats the mask shows
  double scale_ = 1.0;
  MeshListColumns* columns_;
  QString path_;                              // the file picked
  MeshConversion wanted_;                     // the measurement wanted for it
  bool wanted_any_ = false;
  std::shared_ptr<Measurement> running_;      // the measurement on the worker thread
  std::thread worker_;
  bool listed_ = false;                       // list_ is path_'s
  ConverterExtent list_;                      // the file's meshes
  bool simplified_ = false;                   // simplified_extent_ is simplified_for_'s
  MeshConversion simplified_for_;
  ConverterExtent simplified_extent_;
  bool counts_ready_ = false;   // the picks' counts (or their simplification) fit an object
  QString over_limits_;         // why they do not, when they do not
};

}  // namespace kyr::ui
