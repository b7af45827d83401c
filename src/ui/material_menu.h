#pragma once
// The material menu (TMenu_Map, "Menu_Map"): the texture slots (step, add, name, load an image or
// a mask through the bitmap dialog) and the material view's controls (what it shows, scrolling,
// zoom, the background pattern).

#include <string>

#include "texture/texture_slots.h"
#include "ui/change_hub.h"
#include "ui/kyr_form.h"

class QFileDialog;

namespace kyr::ui {

class TMenu_Map : public KyrForm {
  Q_OBJECT
 public:
  explicit TMenu_Map(Editor& editor);

  // Texture group.
  void BitBtn1Click();  // "Prev"
  void BitBtn2Click();  // "Next"
  void BitBtn5Click();  // "Add"
  void BitBtn6Click();  // "delete": the current slot, after a question
  void BitBtn3Click();  // "Map": the bitmap dialog for the image
  void BitBtn4Click();  // "Mask": the bitmap dialog for the mask
  void Edit1Change(const QString& text);
  void CheckerClick();  // "Checker": the current slot filled with the checker texture
  // "Layout": asks for a PNG file ("LayoutDialog") and writes the current slot's image with the
  // outlines of the current object's faces mapped onto it.
  void LayoutClick();
  void WriteLayout(const QString& path);
  QFileDialog* layoutDialog() const { return layout_dialog_; }
  // Name, buttons, labels and the material view for the current slot.
  void SlotRefresh();

  // View group.
  void SpeedButton1Click();  // "Map"
  void SpeedButton2Click();  // "Mask"
  void SpeedButton3Click();  // "Render"
  void SpeedButton4Click();  // "Close"
  // The material view was closed through its frame: "Close" goes down.
  void OnMaterialViewClosed();
  void SpeedButton5Click();  // "Zoom"
  void ScrollBarChange();
  // Fills the material view plane in `mode` from the current slot; the result text goes to Label14.
  void FillView(int mode);
  // Presents the material view plane sized to the current slot.
  void PresentView();
  // Makes slot `index` (a byte) current and shows it: labels, the view in image mode, and the
  // face's handles while "Adjust" is down in the object menu.
  void SelectTexture(int index);

  // Slots of the change route: the bitmap dialog's "OK" and "None" on slot t; a project read
  // (counts, enabled buttons and the current slot's display).
  void OnTextureChanged(int t, TextureChange what);
  void OnProjectReplaced();
  void OnAdjustChanged(bool down, int slot);
  // An undo or redo: the count and the current slot shown again.
  void OnDocumentRestored();
  void OnHandleReleased();

 private:
  void SetLabel(const char* name, int value);
  // The slot's name in the name edit, without storing it back.
  void ShowName(const std::string& name);
  // The view buttons and the mask load for what the slot holds.
  void EnableViewButtons(const TextureSlotView& v);
  // Index, width, height and kind ("State:") of the slot described by `v`.
  void ShowSlotFigures(const TextureSlotView& v);

  bool adjusting_ = false;
  QFileDialog* layout_dialog_ = nullptr;
};

}  // namespace kyr::ui
