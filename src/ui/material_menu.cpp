/*
 * Builds and drives the material menu over the editor's texture slots and the material view
 * window. Edits to a slot go through the change hub's Record or RecordTyping with a scope and a
 * step name, and the menu then refreshes from a TextureSlotView that DescribeCurrentTexture
 * returns. Showing a slot follows one order: its figures, then FillView into the material view
 * plane, PresentView at the slot's size, and the enabled state of the buttons. The On… slots bring
 * the menu up to date after the hub reports changes made elsewhere, such as adjusting a face, an
 * undo, or a project read.
 */
#include "ui/material_menu.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include "display/display_surface.h"
#include "edit/edit_page.h"
#include "edit/undo.h"
#include "export/uv_layout.h"
#include "texture/checker.h"
#include "texture/texture_slots.h"
#include "ui/bitmap_dialog.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/material_view.h"

namespace kyr::ui {
namespace {
// Kept as a constant so OnProjectReplaced can restore it after BitBtn5Click has replaced it at the
// limit.
constexpr const char* kAddHint = "Add texture";
constexpr const char* kCheckerHint = "Fill the texture with a numbered checker, to see stretching and turns";
constexpr const char* kLayoutHint = "Save the texture with the outlines of the current object's faces on it (PNG)";
}

TMenu_Map::TMenu_Map(Editor& editor)
    : KyrForm(editor, "TMenu_Map", QStringLiteral("Menu_Map"), QSize(105, 454), FormFrame::Tool) {
  move(13, 60);
  QHash<int, QButtonGroup*> groups;
  BuildControls(
      this,
      {
          {"GroupBox_Texture", Ctl::Group, "Texture", nullptr, 1, 0, 103, 256},
          {"Label2", Ctl::Label, "0", nullptr, 10, 16, 30, 13, kNone, 0, "GroupBox_Texture"},
          {"Label3", Ctl::Label, "/", nullptr, 45, 16, 10, 13, kNone, 0, "GroupBox_Texture"},
          {"Label4", Ctl::Label, "0", nullptr, 60, 16, 30, 13, kNone, 0, "GroupBox_Texture"},
          {"BitBtn1", Ctl::BitBtn, "Prev", "Previous texture", 4, 32, 47, 22, kNone, 0, "GroupBox_Texture"},
          {"BitBtn2", Ctl::BitBtn, "Next", "Next texture", 52, 32, 47, 22, kNone, 0, "GroupBox_Texture"},
          {"BitBtn5", Ctl::BitBtn, "Add", kAddHint, 4, 56, 47, 22, kNone, 0, "GroupBox_Texture"},
          {"BitBtn6", Ctl::BitBtn, "delete", nullptr, 52, 56, 47, 22, kDisabled, 0, "GroupBox_Texture"},
          {"GroupBox_Define", Ctl::Group, "Define", nullptr, 4, 80, 95, 44, kNone, 0, "GroupBox_Texture"},
          {"Edit1", Ctl::Edit, "Edit1", nullptr, 4, 128, 95, 22, kNone, 0, "GroupBox_Texture"},
          {"Label_XMap", Ctl::Label, "X map:", nullptr, 4, 156, 50, 13, kNone, 0, "GroupBox_Texture"},
          {"Label5", Ctl::Label, "0", nullptr, 56, 156, 40, 13, kNone, 0, "GroupBox_Texture"},
          {"Label_YMap", Ctl::Label, "Y map:", nullptr, 4, 174, 50, 13, kNone, 0, "GroupBox_Texture"},
          {"Label6", Ctl::Label, "0", nullptr, 56, 174, 40, 13, kNone, 0, "GroupBox_Texture"},
          {"Label_State", Ctl::Label, "State:", nullptr, 4, 192, 50, 13, kNone, 0, "GroupBox_Texture"},
          {"Label13", Ctl::Label, "0", nullptr, 56, 192, 40, 13, kNone, 0, "GroupBox_Texture"},
          {"BitBtnChecker", Ctl::BitBtn, "Checker", kCheckerHint, 4, 208, 95, 22, kDisabled, 0, "GroupBox_Texture"},
          {"BitBtnLayout", Ctl::BitBtn, "Layout", kLayoutHint, 4, 231, 95, 22, kDisabled, 0, "GroupBox_Texture"},

          {"GroupBox_View", Ctl::Group, "View", nullptr, 1, 260, 103, 190},
          {"SpeedButton1", Ctl::SpeedRadio, "Map", "View texture", 4, 16, 47, 20, kDisabled, 1, "GroupBox_View"},
          {"SpeedButton2", Ctl::SpeedRadio, "Mask", "View mask", 52, 16, 47, 20, kDisabled, 1, "GroupBox_View"},
          {"SpeedButton3", Ctl::SpeedRadio, "Render", nullptr, 4, 38, 47, 20, kDisabled, 1, "GroupBox_View"},
          {"SpeedButton4", Ctl::SpeedRadio, "Close", nullptr, 52, 38, 47, 20, kDown, 1, "GroupBox_View"},
          {"SpeedButton5", Ctl::SpeedToggle, "Zoom", nullptr, 4, 60, 47, 20, kNone, 0, "GroupBox_View"},
          {"SpeedButton6", Ctl::SpeedToggle, "Patern", nullptr, 52, 60, 47, 20, kNone, 0, "GroupBox_View"},
          {"Label1", Ctl::Label, "X:", nullptr, 4, 86, 20, 13, kNone, 0, "GroupBox_View"},
          {"Label10", Ctl::Label, "0", nullptr, 30, 86, 60, 13, kNone, 0, "GroupBox_View"},
          {"ScrollBar1", Ctl::HScroll, "", nullptr, 4, 100, 95, 14, kNone, 0, "GroupBox_View"},
          {"Label9", Ctl::Label, "Y:", nullptr, 4, 120, 20, 13, kNone, 0, "GroupBox_View"},
          {"Label11", Ctl::Label, "0", nullptr, 30, 120, 60, 13, kNone, 0, "GroupBox_View"},
          {"ScrollBar2", Ctl::HScroll, "", nullptr, 4, 134, 95, 14, kNone, 0, "GroupBox_View"},
          {"Label14", Ctl::Label, "Label14", nullptr, 4, 160, 95, 13, kHidden, 0, "GroupBox_View"},
      },
      &groups);
  // "Map" and "Mask" are built into GroupBox_Define, with coordinates inside that box.
  BuildControls(Control<QWidget>("GroupBox_Define"),
                {
                    {"BitBtn3", Ctl::BitBtn, "Map", "Load texture", 3, 16, 44, 22, kDisabled},
                    {"BitBtn4", Ctl::BitBtn, "Mask", "Load transparency mask", 48, 16, 44, 22, kDisabled},
                });
  for (const char* name : {"ScrollBar1", "ScrollBar2"}) {
    auto* bar = Control<QScrollBar>(name);
    // The first range is 0 to 100. OnTextureChanged later sets each maximum from the loaded
    // image's size.
    bar->setRange(0, 100);
    bar->setPageStep(10);
    // Both bars share one handler, which reads both values each time.
    connect(bar, &QScrollBar::valueChanged, this, &TMenu_Map::ScrollBarChange);
  }
  // Connects a named button's clicked signal to one of this menu's handlers.
  auto on_click = [this](const char* name, void (TMenu_Map::*handler)()) {
    connect(Control<QAbstractButton>(name), &QAbstractButton::clicked, this, handler);
  };
  on_click("BitBtn1", &TMenu_Map::BitBtn1Click);
  on_click("BitBtn2", &TMenu_Map::BitBtn2Click);
  on_click("BitBtn5", &TMenu_Map::BitBtn5Click);
  on_click("BitBtn6", &TMenu_Map::BitBtn6Click);
  on_click("BitBtn3", &TMenu_Map::BitBtn3Click);
  on_click("BitBtn4", &TMenu_Map::BitBtn4Click);
  on_click("BitBtnChecker", &TMenu_Map::CheckerClick);
  on_click("BitBtnLayout", &TMenu_Map::LayoutClick);
  on_click("SpeedButton1", &TMenu_Map::SpeedButton1Click);
  on_click("SpeedButton2", &TMenu_Map::SpeedButton2Click);
  on_click("SpeedButton3", &TMenu_Map::SpeedButton3Click);
  on_click("SpeedButton4", &TMenu_Map::SpeedButton4Click);
  on_click("SpeedButton5", &TMenu_Map::SpeedButton5Click);
  // textChanged fires on every change of the text. ShowName goes through ShowTextQuietly, so
  // showing a slot's name does not record it as typing.
  connect(Control<QLineEdit>("Edit1"), &QLineEdit::textChanged, this, &TMenu_Map::Edit1Change);
}

void TMenu_Map::SetLabel(const char* name, int value) {
  Control<QLabel>(name)->setText(QString::number(value));
}

void TMenu_Map::BitBtn1Click() {
  // Stepping through slots changes current_texture without Record, so it is not an undo step.
  PreviousTexture(editor().maps());
  SlotRefresh();
}

void TMenu_Map::BitBtn2Click() {
  NextTexture(editor().maps());
  SlotRefresh();
}

void TMenu_Map::BitBtn5Click() {
  // Record returns what the lambda returns, so r is the result of AddTextureSlot.
  const AddTextureResult r = editor().hub()->Record(Scope::NewTexture(), AddTextureStepName(),
                                                    [this] { return AddTextureSlot(editor().maps()); });
  // The count is shown even when the add was refused.
  SetLabel("Label4", r.count);
  auto* add = Control<QWidget>("BitBtn5");
  if (!r.added) {
    // At the limit "Add" says why and takes no more clicks.
    add->setEnabled(false);
    add->setToolTip(QString::fromStdString(r.message));
    return;
  }
  // A first slot now exists, so "Map", "delete" and "Checker" have something to act on.
  Control<QWidget>("BitBtn3")->setEnabled(true);
  Control<QWidget>("BitBtn6")->setEnabled(true);
  Control<QWidget>("BitBtnChecker")->setEnabled(true);
  // The add that reaches kMaxTextures disables "Add" at once, before a further click could be
  // refused.
  if (r.count >= kMaxTextures) {
    add->setEnabled(false);
    add->setToolTip(QStringLiteral("Add texture (the project holds 256 textures, the most it can)"));
  }
}

void TMenu_Map::BitBtn6Click() {
  const int t = editor().maps().current_texture;
  // With no slot (for example, current 0 and count 0), nothing is asked.
  if (t >= editor().maps().texture_count) return;
  const int faces = FacesUsingTexture(editor().objects(), t);
  // The question's second sentence depends on the face count: none, one, or a number such as "3
  // faces use it…".
  const QString use = faces == 0 ? QStringLiteral("No face uses it.")
                      : faces == 1 ? QStringLiteral("1 face uses it and becomes a flat face in its own colour.")
                                   : QStringLiteral("%1 faces use it and become flat faces in their own colours.").arg(faces);
  // t is captured by value, so the slot deleted is the one named in the question even if the
  // current slot changes meanwhile.
  AskThen(this, "DeleteTextureQuestion", QStringLiteral("Delete texture %1? %2").arg(t).arg(use), [this, t] {
    const EditResult r = editor().hub()->Record(Scope::DeletedTexture(t), DeleteTextureStepName(t), [this, t] {
      return DeleteTextureSlot(editor().maps(), editor().objects(), t);
    });
    // Faces were renumbered or lost their texture: every window shows the document anew.
    if (r.changed) emit editor().hub()->documentRestored();
  });
}

void TMenu_Map::BitBtn3Click() { editor().bitmapDialog->Open(kPurposeImage); }

void TMenu_Map::BitBtn4Click() { editor().bitmapDialog->Open(kPurposeMask); }

void TMenu_Map::Edit1Change(const QString& text) {
  // The slot is read when the text changes, so the name goes to the slot current at that moment.
  const int t = editor().maps().current_texture;
  editor().hub()->RecordTyping(Scope::TextureName(t), TextureNameStepName(t),
                               [&] { return SetTextureName(editor().maps(), text.toStdString()); });
}

void TMenu_Map::ShowName(const std::string& name) {
  ShowTextQuietly(Control<QLineEdit>("Edit1"), ShownName(name));
}

void TMenu_Map::SlotRefresh() {
  const TextureSlotView v = DescribeCurrentTexture(editor().maps());
  ShowName(v.name);
  // Other windows hear of the new current slot before the view is redrawn.
  emit editor().hub()->currentTextureChanged(v.index);
  // A slot without an image has nothing to show, so the view is hidden and "Close" goes down.
  if (!v.has_image) {
    editor().mapRender->hide();
    Control<QToolButton>("SpeedButton4")->setChecked(true);
  }
  ShowSlotFigures(v);
  // Always image mode, whichever view button was down before.
  FillView(kFillTexture);
  PresentView();
  EnableViewButtons(v);
}

void TMenu_Map::ShowSlotFigures(const TextureSlotView& v) {
  SetLabel("Label2", v.index);
  SetLabel("Label5", v.width);
  SetLabel("Label6", v.height);
  SetLabel("Label13", v.kind);  // "State:" is the kind of the slot shown, whatever was loaded last
}

void TMenu_Map::FillView(int mode) {
  mapping_lib& m = editor().maps();
  const int t = m.current_texture;
  MaterialFill fill;
  fill.mode = mode;
  // t indexes the width and height arrays directly, so current_texture must be a valid slot index
  // here.
  fill.width = m.texture_width[t];
  fill.height = m.texture_height[t];
  fill.pixels = TexturePixels(m, t);
  fill.mask = TextureMask(m, t);
  fill.scroll_x = Control<QScrollBar>("ScrollBar1")->value();
  fill.scroll_y = Control<QScrollBar>("ScrollBar2")->value();
  // The background pattern is passed only while "Patern" is down, and null otherwise.
  fill.pattern = Control<QToolButton>("SpeedButton6")->isChecked() ? m.pattern_image.data() : nullptr;
  // Whatever is filled, the texture-coordinate handles are put away first.
  emit editor().hub()->materialViewFilled();
  const SurfaceResult r = FillMaterialView(m.material_view, fill);
  // The fill's error text goes to the hidden Label14.
  Control<QLabel>("Label14")->setText(QString::fromLatin1(DisplayErrorText(r)));
}

void TMenu_Map::PresentView() {
  mapping_lib& m = editor().maps();
  const int t = m.current_texture;
  const bool zoomed = Control<QToolButton>("SpeedButton5")->isChecked();
  PresentMaterialView(m.material_view, m.texture_width[t], m.texture_height[t], zoomed);
  // The hub is told whether the view was presented zoomed.
  emit editor().hub()->materialViewPresented(zoomed);
}

void TMenu_Map::EnableViewButtons(const TextureSlotView& v) {
  // "delete" and "Checker" need at least one slot, and "Layout" needs an image in it.
  Control<QWidget>("BitBtn6")->setEnabled(v.count > 0);
  Control<QWidget>("BitBtnChecker")->setEnabled(v.count > 0);
  Control<QWidget>("BitBtnLayout")->setEnabled(v.has_image);
  Control<QWidget>("BitBtn4")->setEnabled(v.image_loaded);
  Control<QWidget>("SpeedButton1")->setEnabled(v.image_loaded);
  // A slot whose mask was dropped has nothing to show as a mask.
  Control<QWidget>("SpeedButton2")->setEnabled(v.masked);
  Control<QWidget>("SpeedButton3")->setEnabled(v.masked);
}

void TMenu_Map::SelectTexture(int index) {
  mapping_lib& m = editor().maps();
  // The mask keeps the index in 0..255: 257 becomes 1 and 256 becomes 0.
  m.current_texture = index & 0xFF;
  const TextureSlotView v = DescribeCurrentTexture(m);
  if (!v.has_image) {
    editor().mapRender->hide();
    Control<QToolButton>("SpeedButton4")->setChecked(true);
  }
  ShowSlotFigures(v);
  FillView(kFillTexture);  // puts the handles away
  PresentView();
  // FillView has just put the handles away, so they are asked back only while a face is being
  // adjusted.
  if (adjusting_) emit editor().hub()->materialHandlesWanted();
  EnableViewButtons(v);
}

void TMenu_Map::OnAdjustChanged(bool down, int slot) {
  adjusting_ = down;
  // While a face is adjusted, the slot shown is that face's and the menu takes no clicks.
  setEnabled(!down);
  if (!down) return;
  // The view buttons take no clicks now: the face's picture is shown for its handles.
  if (editor().maps().texture_width[slot & 0xFF] > 0) {
    Control<QToolButton>("SpeedButton1")->setChecked(true);
    editor().mapRender->ShowAndRaise();
  }
  SelectTexture(slot);
}

void TMenu_Map::OnDocumentRestored() {
  const mapping_lib& m = editor().maps();
  SetLabel("Label4", m.texture_count);
  // "Add" is re-enabled while the restored count is below the limit.
  Control<QWidget>("BitBtn5")->setEnabled(m.texture_count < kMaxTextures);
  Control<QWidget>("BitBtn3")->setEnabled(m.texture_count > 0);
  SlotRefresh();
}

// Re-selecting the current slot redraws labels and view, and brings the handles back while
// adjusting.
void TMenu_Map::OnHandleReleased() { SelectTexture(editor().maps().current_texture); }

void TMenu_Map::SpeedButton1Click() {
  editor().mapRender->ShowAndRaise();
  FillView(kFillTexture);
  PresentView();
}

void TMenu_Map::SpeedButton2Click() {
  editor().mapRender->ShowAndRaise();
  FillView(kFillMask);
  PresentView();
}

void TMenu_Map::SpeedButton3Click() {
  editor().mapRender->ShowAndRaise();
  FillView(kFillRender);
  PresentView();
}

void TMenu_Map::SpeedButton4Click() { editor().mapRender->hide(); }

void TMenu_Map::OnMaterialViewClosed() { Control<QToolButton>("SpeedButton4")->setChecked(true); }

// Zoom only re-presents the plane at the new scale, without refilling it.
void TMenu_Map::SpeedButton5Click() { PresentView(); }

void TMenu_Map::ScrollBarChange() {
  // The labels show the raw scroll positions.
  SetLabel("Label10", Control<QScrollBar>("ScrollBar1")->value());
  SetLabel("Label11", Control<QScrollBar>("ScrollBar2")->value());
  FillView(kFillTexture);  // image mode, whichever view button is down
  PresentView();
}

void TMenu_Map::OnTextureChanged(int t, TextureChange what) {
  const mapping_lib& m = editor().maps();
  // Changes to any slot other than the current one are ignored.
  if (t != m.current_texture) return;
  // With the image removed, the size shows 0 by 0 and "Layout" is turned off. The view buttons
  // keep their state.
  if (what == TextureChange::ImageRemoved) {
    SetLabel("Label5", 0);
    SetLabel("Label6", 0);
    SetLabel("Label13", m.texture_kind[t]);
    Control<QWidget>("BitBtnLayout")->setEnabled(false);
    return;
  }
  // A mask has the image's size, so both loads show the slot's size and its kind.
  const int shown_width = m.texture_width[t];
  const int shown_height = m.texture_height[t];
  SetLabel("Label5", shown_width);
  SetLabel("Label6", shown_height);
  SetLabel("Label13", m.texture_kind[t]);
  if (what == TextureChange::ImageLoaded || what == TextureChange::CheckerFilled) {
    EnableViewButtons(DescribeCurrentTexture(m));
    // The scroll range follows the new image; a position beyond it comes back inside.
    auto* x = Control<QScrollBar>("ScrollBar1");
    auto* y = Control<QScrollBar>("ScrollBar2");
    // The blockers keep setMaximum's clamping from calling ScrollBarChange, which would refill the
    // view mid-update, so the labels are set by hand below. A 64-wide image gives a maximum of 63,
    // and a position of 100 comes back to 63.
    const QSignalBlocker qx(x), qy(y);
    // A zero-sized image gives a maximum of 0 rather than -1.
    x->setMaximum(std::max(shown_width - 1, 0));
    y->setMaximum(std::max(shown_height - 1, 0));
    SetLabel("Label10", x->value());
    SetLabel("Label11", y->value());
  } else {
    // Any other change makes "Mask" and "Render" available.
    Control<QWidget>("SpeedButton2")->setEnabled(true);
    Control<QWidget>("SpeedButton3")->setEnabled(true);
  }
}

void TMenu_Map::CheckerClick() {
  const int t = editor().maps().current_texture;
  const BitmapLoadResult r = editor().hub()->Record(Scope::Texture(t), CheckerStepName(t),
                                                    [this] { return FillChecker(editor().maps()); });
  if (!r.ok) return;  // "Checker" is enabled only while the slot exists
  emit editor().hub()->textureChanged(t, TextureChange::CheckerFilled);
  // The checker is shown at once, in the view and on the faces mapped onto it.
  Control<QToolButton>("SpeedButton1")->setChecked(true);
  // Runs the "Map" handler directly, because setChecked does not emit clicked.
  SpeedButton1Click();
}

void TMenu_Map::LayoutClick() {
  // The dialog is created once and reused. Only the suggested file name changes between uses.
  if (layout_dialog_ == nullptr) {
    layout_dialog_ = new QFileDialog(this, QStringLiteral("Save UV layout"));
    layout_dialog_->setObjectName(QStringLiteral("LayoutDialog"));
    // Qt's own widget dialog, not the platform's.
    layout_dialog_->setOption(QFileDialog::DontUseNativeDialog);
    layout_dialog_->setAcceptMode(QFileDialog::AcceptSave);
    layout_dialog_->setNameFilter(QStringLiteral("PNG images (*.png)"));
    layout_dialog_->setDefaultSuffix(QStringLiteral("png"));
    // Like every dialog of the editor, it takes all input until it closes.
    layout_dialog_->setWindowModality(Qt::ApplicationModal);
    // fileSelected fires only when the user accepts, so Cancel writes nothing.
    connect(layout_dialog_, &QFileDialog::fileSelected, this, &TMenu_Map::WriteLayout);
  }
  // Suggests a name from the slot index, such as layout-3.png for slot 3.
  layout_dialog_->selectFile(QStringLiteral("layout-%1.png").arg(editor().maps().current_texture));
  layout_dialog_->open();
}

void TMenu_Map::WriteLayout(const QString& path) {
  const mapping_lib& m = editor().maps();
  const object_lib& o = editor().objects();
  std::string error;
  // Success returns quietly, and a refusal shows WriteUvLayout's reason in a warning box.
  if (WriteUvLayout(path.toStdString(), m, o, o.current_object, m.current_texture, error)) return;
  ShowMessage(this, "LayoutRefused", QMessageBox::Warning, QString::fromStdString(error));
}

void TMenu_Map::OnProjectReplaced() {
  const mapping_lib& m = editor().maps();
  SetLabel("Label4", m.texture_count);
  Control<QWidget>("BitBtn3")->setEnabled(m.texture_count > 0);
  auto* add = Control<QWidget>("BitBtn5");
  add->setEnabled(m.texture_count < kMaxTextures);
  // Restores the hint that BitBtn5Click replaces when the limit is reached.
  add->setToolTip(QString::fromLatin1(kAddHint));
  // The view and the slot display must not show the old project's texture as if current.
  editor().mapRender->hide();
  Control<QToolButton>("SpeedButton4")->setChecked(true);
  const TextureSlotView v = DescribeCurrentTexture(m);
  ShowSlotFigures(v);
  // "delete", "Mask" and the view buttons follow the opened project's slot at once.
  EnableViewButtons(v);
  ShowName(v.name);
  // Announced last, after every control shows the opened project's slot.
  emit editor().hub()->currentTextureChanged(v.index);
}

}  // namespace kyr::ui
