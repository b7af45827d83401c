#pragma once
// The object menu (TMenu_Object, "Menu_Object"): four letter buttons over the notebook pages
// "Texture", "View", "Edit" and "Info", and the object name. The "Edit" page steps through objects
// and frames, adds them and starts the import of a frame; the "View" page holds the controls that
// every render of the object view reads.

#include "edit/selection.h"
#include "edit/undo.h"
#include "render/view_controls.h"
#include "ui/change_hub.h"
#include "ui/kyr_form.h"
#include "ui/view_gestures.h"

class QStackedWidget;
class QLineEdit;
class QMessageBox;
class QTimer;

namespace kyr::ui {

class TMenu_Object : public KyrForm {
  Q_OBJECT
 public:
  explicit TMenu_Object(Editor& editor);

  // The view controls as the renderer reads them.
  ViewControls ReadViewControls() const;
  // Renders the current frame of the current object into the object view.
  void Render();
  // The common tail of the object steps: name, counters, buttons, render or hide the view.
  void ObjectRefresh();

  // Letter buttons.
  void SpeedButton3Click();  // "E"
  void SpeedButton2Click();  // "V"
  void SpeedButton1Click();  // "F"
  void SpeedButton4Click();  // "I"
  void Edit1Change(const QString& text);

  // "Edit" page.
  void BitBtn5Click();   // previous object
  void BitBtn6Click();   // next object
  void BitBtn7Click();   // add object
  void BitBtn9Click();   // previous frame
  void BitBtn10Click();  // next frame
  void BitBtn11Click();  // add frames
  void BitBtn12Click();  // insert frames before the current one
  void BitBtn15Click();  // define: the ASE dialog
  void BitBtn3DSClick();  // "3DS": the 3DS dialog
  void BitBtn8Click();    // "Delete": the current object, after a question
  void SpeedButton5Click();  // "Animated" (also "Animated" on the "View" page)
  void BitBtn20Click();   // "-": a slower animation
  void BitBtn21Click();   // "+": a faster one
  // One step of the animation: the next defined frame of the current object is shown.
  void AnimationStep();

  // "Texture" page, group "Texture".
  void SpeedButton6Click();   // "P"
  void SpeedButton7Click();   // "S"
  void SpeedButton8Click();   // "C"
  void SpeedButtonBClick();   // "B"
  void BitBtn3Click();        // "Apply" mapping
  void SpeedButton10Click();  // "Adjust"
  // Group "Environment".
  void BitBtn13Click();  // "Apply"
  void BitBtn18Click();  // "Remove"
  // Group "Color".
  void SpeedButton9Click();   // "RGB"
  void SpeedButton22Click();  // "Grad."
  void BitBtn16Click();       // "EDIT"
  void SpeedButton19Click();  // "Flat"
  void SpeedButton20Click();  // "Gour."
  // Groups "Normales" and "Transparancy".
  void BitBtn17Click();  // "Invert"
  void BitBtn23Click();  // transparency "Apply"
  void BitBtn19Click();  // transparency "Remove"
  // The object view's menu: box mapping at once (as "B" and "Apply"), quarter turns and mirrors
  // of the selected faces' coordinates, and the last selected face's mapping given to the others.
  void BoxMappingClick();
  void RotateMappingClick(bool clockwise);
  void MirrorMappingClick(bool u);
  void CopyMappingClick();
  // Why the last "Apply" (or a mapping of the object view's menu) changed no face; null until a
  // refusal was shown.
  QMessageBox* mappingRefusal() const { return refusal_; }

  // "Texture" page, group "Select".
  void BitBtn1Click();  // "ALL"
  void BitBtn2Click();  // "Non."
  void BitBtn4Click();  // "Inv."
  // The object view's mouse, in plane pixels: a pick, or a box while "Face" is down.
  void ObjViewMouseDown(int x, int y);
  void ObjViewMouseMove(int x, int y);
  void ObjViewMouseUp(int x, int y);
  // The object view's navigation: a turning, moving or zooming drag, the wheel, a view key. Each
  // sets the view page's scroll bars (and their labels) and renders once.
  // A drag's moves count from the view it began on (one rounding, not one a mouse event).
  void ObjViewDragStarted(ViewGesture gesture);
  void ObjViewDrag(ViewGesture gesture, int dx, int dy, int x, int y);
  void ObjViewWheel(double steps, int x, int y);
  void ObjViewKey(int key, Qt::KeyboardModifiers modifiers);
  // The object view's picture is now w × h device pixels: the buffers follow, the view renders.
  void OnPictureResized(int w, int h);
  // Puts the view controls' moves and angles into the scroll bars (its zoom into the view) and
  // renders once.
  void ShowView(const ViewControls& view);

  // "View" page.
  void SpeedButton12Click();  // "All"
  void SpeedButton13Click();  // "Selected"
  void SpeedButton14Click();  // "Close"
  // The object view was closed through its frame: "Close" goes down.
  void OnObjectViewClosed();
  void ScrollBarChange(int bar, int position);

  // The three paint colour swatches, and the ramp box (ramp entry 4i on row i).
  void SwatchRefresh();
  void RampBoxPaint();
  // Slots of the change route.
  void OnObjectCountChanged();
  void OnObjectChanged(int o);
  // An import filled a frame: the selection and page buttons, the name, a render.
  void OnFrameGeometryChanged(int o, int f);
  void OnTextureChanged(int t, TextureChange what);
  void OnCurrentTextureChanged(int t);
  // A project file was read: counts, names and the buttons that an object enables.
  void OnProjectReplaced();
  // An undo or redo: counters, name and buttons of the current object, the selection counted
  // again and the view rendered.
  void OnDocumentRestored();

  QStackedWidget* notebook() const { return notebook_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ViewControls drag_start_;  // the view a drag of the object view began on
  // Runs a face edit of the current object as an undo step (of its faces, or of the whole object
  // when it also changes frames), tells the change route, then renders.
  template <typename Edit>
  void EditFaces(FaceStep what, Edit&& edit, bool whole_object = false);
  // Applies what a selection change enables, renders, and tells the change route.
  void SelectionDone(const SelectionResult& r);
  // Tells why a mapping changed nothing; nothing when it was carried out.
  void ShowRefusal(const EditResult& r);
  void BuildTexturePage(QWidget* page);
  void BuildViewPage(QWidget* page);
  void BuildEditPage(QWidget* page);
  void BuildInfoPage(QWidget* page);
  void StoreName();
  // The current object's name in the name edit, without storing it back.
  void ShowName();
  void SetLabel(const char* name, int value);
  void UpdateLimitHints();
  // "Delete", "Animated", "-" and "+" for the current object.
  void UpdateEditPageButtons();
  // Label30 shows the current object's animation rate (and a playing animation takes it).
  void ShowAnimationRate();
  // "-" (−1) and "+" (+1) on the current object's rate, as an undo step.
  void StepAnimationRate(int step);
  // "Label1" shows the current frame of the current object.
  void ShowCurrentFrame();
  void StopAnimation();

  QStackedWidget* notebook_ = nullptr;
  QLineEdit* name_edit_ = nullptr;
  // A box drag in the object view: from mouse down with "Face" down to mouse up.
  bool box_drag_ = false;
  QTimer* animation_ = nullptr;
  int animation_frame_ = 0;  // the frame shown by the animation
  QMessageBox* refusal_ = nullptr;
  int box_x1_ = 0, box_y1_ = 0;
};

}  // namespace kyr::ui
