#pragma once
// The colour definition dialog (TForm14, "Define color"): the three paint colours. A change takes
// effect in the Project at once; "OK" keeps the colours and tells the change route
// (paintColoursChanged), "Cancel" or the frame's close box puts back the nine bytes of the opening.

#include <array>

#include "model/project_model.h"
#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm14 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm14(Editor& editor);

  // Shows the dialog with the five windows disabled, fills it from the paint colours and selects
  // colour 0.
  void Open();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectColour(int colour);  // the boxes' mouse-down handlers
  void ColourBarChange(int channel);
  void SpeedButton1Click();  // "OK"
  void SpeedButton2Click();  // "Cancel"

  void FillBox(int colour);
  void ShowValue(int colour, int channel);

  std::array<RGB, 3> saved_colours_{};
};

}  // namespace kyr::ui
