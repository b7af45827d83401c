#pragma once
// The 3DS dialog (TForm8, "Load 3DS file"): picks a 3DS file and a scale; "Ok" runs the converter
// on it (which scales before it rounds to whole units) and fills the current frame of the current
// object from the converter's output, showing the steps in the import progress window.
//
// A picked file (by the mouse, the keys or a typed path) is measured at once: the converter reads
// it on a worker thread without writing anything (ConverterExtent), and the size line
// ("Label_Size") shows how large the mesh comes out at the chosen scale, as the ASE dialog's does,
// following the scale buttons; a file the converter cannot read shows the reason instead. A new
// pick, "Ok", "Cancel" and closing stop a measurement still running. Enter in the name field
// picks the file it names; Enter elsewhere presses "Ok", Esc "Cancel".

#include <QString>
#include <memory>
#include <thread>

#include "import/converter_extent.h"
#include "ui/file_dialog.h"

namespace kyr::ui {

class TForm8 : public FileDialog {
  Q_OBJECT
 public:
  explicit TForm8(Editor& editor);
  ~TForm8() override;

  // The converter to run; empty: conv.exe in the start directory, then beside the editor.
  void setConverter(const QString& path) { converter_ = path; }
  // The scale the buttons "x 100" … "x 0.01" chose ("x 1" at first).
  double scale() const { return scale_; }

  // Shows the dialog with the five windows disabled.
  void Open();
  void BitBtn1Click();  // "Ok"
  void BitBtn3Click();  // "Cancel"

  // Waits until the picked file is measured and its size (or the reason) is shown.
  void FinishMeasuring();

 protected:
  QStringList ShownFolders() const override;
  bool NameEnterAccepts() const override { return false; }
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Measurement;
  std::string ConverterToRun() const;
  // The size of `path` is wanted ("": none); it is measured when no other measurement runs.
  void Measure(const QString& path);
  void StartMeasuring();
  // A measurement ended (on the dialog's thread): its result is shown if it is still wanted.
  void MeasuringEnded(const std::shared_ptr<Measurement>& ended);
  void StopMeasuring();
  void ShowExtent();

  QString converter_;
  QString converter_folder_;  // of the converter run last
  double scale_ = 1.0;
  QString wanted_;                           // the file whose size is wanted
  std::shared_ptr<Measurement> running_;     // the measurement on the worker thread
  std::thread worker_;
  bool measured_ = false;                    // extent_ is wanted_'s
  ConverterExtent extent_;
};

}  // namespace kyr::ui
