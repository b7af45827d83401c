#pragma once
// The material menu (TMenu_Map, "Menu_Map"): the texture slots (step, add, name, load an image or
// a mask through the bitmap dialog) and the material view's controls (what it shows, scrolling,
// zoom, the background pattern).

#include "ui/kyr_form.h"

namespace kyr::ui {

class TMenu_Map : public KyrForm {
  Q_OBJECT
 public:
  explicit TMenu_Map(Editor& editor);

  // Texture group.
  void BitBtn1Click();  // "Prev"
  void BitBtn2Click();  // "Next"
  void BitBtn5Click();  // "Add"
  void BitBtn3Click();  // "Map": the bitmap dialog for the image
  void BitBtn4Click();  // "Mask": the bitmap dialog for the mask
  void Edit1Change(const QString& text);
  // Name, buttons, labels and the material view for the current slot.
  void SlotRefresh();

  // View group.
  void SpeedButton1Click();  // "Map"
  void SpeedButton2Click();  // "Mask"
  void SpeedButton3Click();  // "Render"
  void SpeedButton4Click();  // "Close"
  void SpeedButton5Click();  // "Zoom"
  void ScrollBarChange();
  // Fills the material view plane in `mode` from the current slot; the result text goes to Label14.
  void FillView(int mode);
  // Presents the material view plane sized to the current slot.
  void PresentView();

  // After the bitmap dialog's "OK" (with what it loaded) and "None".
  void AfterBitmapLoaded(int purpose, int shown_width, int shown_height, int shown_kind);
  void AfterImageRemoved();
  // After a project file was read: counts, enabled buttons and the current slot's display.
  void AfterProjectRead();

 private:
  void SetLabel(const char* name, int value);
};

}  // namespace kyr::ui
