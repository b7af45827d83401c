#pragma once
// The gradient editor (Tgrad, "GRADIANT EDITOR"): the four gradient keys and the colour ramp built
// from them. The ramp bar follows every change at once; "OK" keeps the keys and tells the change
// route (gradientChanged), "Cancel" or the frame's close box puts back the keys and the ramp of
// the opening.

#include <array>

#include "model/project_model.h"
#include "ui/kyr_form.h"

namespace kyr::ui {

class Tgrad : public KyrForm {
  Q_OBJECT
 public:
  explicit Tgrad(Editor& editor);

  // Selects key 0, shows the editor with the five windows disabled and fills it from the keys.
  void Open();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SelectKey(int key);  // the key boxes' mouse-down handlers
  void ColourBarChange(const char* bar, uint8_t GradientKey::*channel);
  void ScrollBar4Change();
  void BitBtn2Click();  // "OK"
  void BitBtn1Click();  // "Cancel"

  // Builds the ramp from the keys, places the joining bars and redraws the ramp bar.
  void BuildRamp();
  void FillKeyBoxes();
  void PlaceMarkers();
  void PlaceFrame(int key);
  void ShowKeyColourOnBars(int key);

  std::array<GradientKey, 4> saved_keys_{};
  std::array<RGB, 256> saved_ramp_{};
};

}  // namespace kyr::ui
