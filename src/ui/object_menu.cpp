#include "ui/object_menu.h"

#include <cmath>
#include <optional>

#include "render/render_view.h"
#include "render/view_moves.h"
#include "render/view_scale.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include "colour/ramp.h"
#include "edit/colouring.h"
#include "edit/mapping.h"
#include "edit/edit_page.h"
#include "edit/objects.h"
#include "edit/uv_tools.h"
#include "render/render_view.h"
#include "texture/texture_slots.h"
#include "ui/ase_dialog.h"
#include "ui/change_hub.h"
#include "ui/colour_dialog.h"
#include "ui/gradient_editor.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/import_3ds_dialog.h"
#include "ui/insert_frames_dialog.h"
#include "ui/object_view.h"

namespace kyr::ui {
namespace {

// The stack holds the pages in this order, so the indices 0 to 3 used by the page buttons and
// Build*Page calls depend on it.
constexpr const char* kPages[] = {"Texture", "View", "Edit", "Info"};

// The mapping kinds of the "Texture" group: "P", "S", "C" and "B", one group in which all may be up.
constexpr const char* kMappingButtons[] = {"SpeedButton6", "SpeedButton7", "SpeedButton8", "SpeedButtonB"};

// The six view scroll bars with their value labels and ranges.
struct Bar {
  const char* bar;
  const char* label;
  int min, max;
};
// The order is move x, y, z then turn x, y, z, matching the value arrays in ShowView and the index
// passed to ScrollBarChange.
constexpr Bar kBars[] = {
    {"ScrollBar1", "Label2", -128, 128}, {"ScrollBar2", "Label14", -128, 128},
    {"ScrollBar3", "Label15", -256, 256}, {"ScrollBar4", "Label16", 0, 511},
    {"ScrollBar5", "Label17", 0, 511},   {"ScrollBar6", "Label18", 0, 511},
};

// The name edit takes at most this many typed characters.
constexpr int kTypedNameChars = 18;

constexpr const char* kAddObjectHint = "Add object";
constexpr const char* kAddObjectFullHint = "Add object (the project holds 256 objects, the most it can)";
constexpr const char* kAddFrameHint = "Add frame";
constexpr const char* kInsertFrameHint = "Insert frames before the current frame";
constexpr const char* kInsertFrameFullHint = "Insert frames (this object has 256 frames, the most it can)";
// The frame group's "Edit" stays disabled: it has nothing to do yet.
constexpr const char* kEditFrameHint = "Edit frame (no function yet)";
// Label30 while the current object has no defined frame to play (and so no rate to show).
constexpr const char* kNoRateCaption = "........................";
constexpr const char* kAddFrameFullHint = "Add frame (this object has 256 frames, the most it can)";

}  // namespace

TMenu_Object::TMenu_Object(Editor& editor)
    : KyrForm(editor, "TMenu_Object", QStringLiteral("Menu_Object"), QSize(105, 537), FormFrame::Tool) {
  // The window starts 110 pixels in from the right of the primary screen and 100 down; with no
  // screen a width of 1024 is assumed.
  const QScreen* screen = QGuiApplication::primaryScreen();
  move((screen ? screen->geometry().width() : 1024) - 110, 100);

  // groups collects the button groups BuildControls makes for its rows; the four page buttons
  // share one.
  QHash<int, QButtonGroup*> groups;
  BuildControls(this,
                {
                    {"SpeedButton3", Ctl::SpeedRadio, "E", "Edit", 2, 2, 24, 22, kDown, 1},
                    {"SpeedButton2", Ctl::SpeedRadio, "V", "View", 27, 2, 24, 22, kDisabled, 1},
                    {"SpeedButton1", Ctl::SpeedRadio, "F", "Face", 52, 2, 24, 22, kDisabled, 1},
                    {"SpeedButton4", Ctl::SpeedRadio, "I", "Information", 77, 2, 24, 22, kNone, 1},
                    {"Label_Name", Ctl::Label, "Name", nullptr, 4, 494, 60, 14},
                    {"Edit1", Ctl::Edit, "", "Object name", 2, 510, 101, 22},
                },
                &groups);
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("Notebook1"));
  notebook_->setGeometry(0, 26, 105, 466);
  for (const char* title : kPages) {
    auto* page = new QWidget(notebook_);
    page->setObjectName(QString::fromLatin1(title));
    notebook_->addWidget(page);
  }
  BuildTexturePage(notebook_->widget(0));
  BuildViewPage(notebook_->widget(1));
  BuildEditPage(notebook_->widget(2));
  BuildInfoPage(notebook_->widget(3));
  notebook_->setCurrentIndex(0);  // the "Texture" page, although "E" starts down

  name_edit_ = Control<QLineEdit>("Edit1");
  // textChanged fires on every change of the text, so each keystroke reaches Edit1Change.
  LimitTyping(name_edit_, kTypedNameChars);
  connect(name_edit_, &QLineEdit::textChanged, this, &TMenu_Object::Edit1Change);

  // The helper connects a button's clicked signal to a member that takes no arguments, dropping
  // the checked flag.
  auto on_click = [this](const char* name, void (TMenu_Object::*handler)()) {
    connect(Control<QAbstractButton>(name), &QAbstractButton::clicked, this, handler);
  };
  on_click("SpeedButton3", &TMenu_Object::SpeedButton3Click);
  on_click("SpeedButton2", &TMenu_Object::SpeedButton2Click);
  on_click("SpeedButton1", &TMenu_Object::SpeedButton1Click);
  on_click("SpeedButton4", &TMenu_Object::SpeedButton4Click);
  on_click("BitBtn5", &TMenu_Object::BitBtn5Click);
  on_click("BitBtn6", &TMenu_Object::BitBtn6Click);
  on_click("BitBtn7", &TMenu_Object::BitBtn7Click);
  on_click("BitBtn9", &TMenu_Object::BitBtn9Click);
  on_click("BitBtn10", &TMenu_Object::BitBtn10Click);
  on_click("BitBtn11", &TMenu_Object::BitBtn11Click);
  on_click("BitBtn12", &TMenu_Object::BitBtn12Click);
  on_click("BitBtn15", &TMenu_Object::BitBtn15Click);
  on_click("BitBtn3DS", &TMenu_Object::BitBtn3DSClick);
  // "3DS" is enabled exactly when "Define" is.
  Control<QWidget>("BitBtn15")->installEventFilter(this);
  on_click("SpeedButton6", &TMenu_Object::SpeedButton6Click);
  on_click("SpeedButton7", &TMenu_Object::SpeedButton7Click);
  on_click("SpeedButton8", &TMenu_Object::SpeedButton8Click);
  on_click("SpeedButtonB", &TMenu_Object::SpeedButtonBClick);
  on_click("BitBtn3", &TMenu_Object::BitBtn3Click);
  on_click("SpeedButton10", &TMenu_Object::SpeedButton10Click);
  on_click("BitBtn13", &TMenu_Object::BitBtn13Click);
  on_click("BitBtn18", &TMenu_Object::BitBtn18Click);
  on_click("SpeedButton9", &TMenu_Object::SpeedButton9Click);
  on_click("SpeedButton22", &TMenu_Object::SpeedButton22Click);
  on_click("BitBtn16", &TMenu_Object::BitBtn16Click);
  on_click("SpeedButton19", &TMenu_Object::SpeedButton19Click);
  on_click("SpeedButton20", &TMenu_Object::SpeedButton20Click);
  on_click("BitBtn17", &TMenu_Object::BitBtn17Click);
  on_click("BitBtn23", &TMenu_Object::BitBtn23Click);
  on_click("BitBtn19", &TMenu_Object::BitBtn19Click);
  on_click("BitBtn1", &TMenu_Object::BitBtn1Click);
  on_click("BitBtn8", &TMenu_Object::BitBtn8Click);
  on_click("SpeedButton5", &TMenu_Object::SpeedButton5Click);
  on_click("BitBtn20", &TMenu_Object::BitBtn20Click);
  on_click("BitBtn21", &TMenu_Object::BitBtn21Click);
  // "Animated" on the "View" page works the one on the "Edit" page.
  Control<QPushButton>("SpeedButton23")->setCheckable(true);
  connect(Control<QAbstractButton>("SpeedButton23"), &QAbstractButton::clicked, this, [this](bool down) {
    Control<QToolButton>("SpeedButton5")->setChecked(down);
    SpeedButton5Click();
  });
  // The interval is set whenever the timer starts or the rate changes; each timeout shows the next
  // defined frame.
  animation_ = new QTimer(this);
  animation_->setObjectName(QStringLiteral("AnimationTimer"));
  connect(animation_, &QTimer::timeout, this, &TMenu_Object::AnimationStep);
  // The swatches and the ramp box show the colours they stand for from the start.
  SwatchRefresh();
  RampBoxPaint();
  on_click("BitBtn2", &TMenu_Object::BitBtn2Click);
  on_click("BitBtn4", &TMenu_Object::BitBtn4Click);
  on_click("SpeedButton12", &TMenu_Object::SpeedButton12Click);
  on_click("SpeedButton13", &TMenu_Object::SpeedButton13Click);
  on_click("SpeedButton14", &TMenu_Object::SpeedButton14Click);
  // These four only change what ReadViewControls reads, so a fresh render is all they need.
  for (const char* name : {"SpeedButton11", "SpeedButton16", "SpeedButton21", "SpeedButton18"})
    on_click(name, &TMenu_Object::Render);
  // The bar's index is captured so ScrollBarChange can find its label in kBars.
  for (int i = 0; i < 6; ++i) {
    auto* bar = Control<QScrollBar>(kBars[i].bar);
    connect(bar, &QScrollBar::valueChanged, this, [this, i](int v) { ScrollBarChange(i, v); });
  }
}

void TMenu_Object::BuildTexturePage(QWidget* page) {
  QHash<int, QButtonGroup*> groups;
  BuildControls(
      page,
      {
          {"GroupBox_Texture", Ctl::Group, "Texture", nullptr, 1, 0, 103, 86},
          {"SpeedButton6", Ctl::SpeedToggle, "P", "Plannar mapping", 4, 16, 23, 20, kNone, 0, "GroupBox_Texture"},
          {"SpeedButton7", Ctl::SpeedToggle, "S", "Spherical mapping", 28, 16, 23, 20, kDisabled, 0, "GroupBox_Texture"},
          {"SpeedButton8", Ctl::SpeedToggle, "C", "Cylindral mapping", 52, 16, 23, 20, kDisabled, 0, "GroupBox_Texture"},
          {"SpeedButtonB", Ctl::SpeedToggle, "B", "Box mapping", 76, 16, 23, 20, kDisabled, 0, "GroupBox_Texture"},
          {"BitBtn3", Ctl::BitBtn, "Apply", "Apply mapping", 4, 38, 47, 22, kDisabled, 0, "GroupBox_Texture"},
          {"SpeedButton10", Ctl::SpeedToggle, "Adjust", nullptr, 52, 38, 47, 22, kDisabled, 0, "GroupBox_Texture"},
          {"BitBtn22", Ctl::BitBtn, "Update", nullptr, 4, 61, 95, 21, kDisabled, 0, "GroupBox_Texture"},

          {"GroupBox_Color", Ctl::Group, "Color", nullptr, 1, 88, 103, 168},
          {"SpeedButton9", Ctl::SpeedRadio, "RGB", "Single color mode", 4, 16, 47, 20, kDown, 5, "GroupBox_Color"},
          {"SpeedButton22", Ctl::SpeedRadio, "Grad.", "Gradian mode", 52, 16, 47, 20, kNone, 5, "GroupBox_Color"},
          {"BitBtn16", Ctl::BitBtn, "EDIT", "Edit color", 4, 118, 95, 22, kNone, 0, "GroupBox_Color"},
          {"SpeedButton19", Ctl::BitBtn, "Flat", "Apply flat color", 4, 142, 47, 22, kNone, 0, "GroupBox_Color"},
          {"SpeedButton20", Ctl::BitBtn, "Gour.", "Apply gouraud", 52, 142, 47, 22, kNone, 0, "GroupBox_Color"},

          {"GroupBox_Environment", Ctl::Group, "Environment", nullptr, 1, 258, 103, 44},
          {"BitBtn13", Ctl::BitBtn, "Apply", "Apply environment mapping", 4, 17, 47, 22, kDisabled, 0, "GroupBox_Environment"},
          {"BitBtn18", Ctl::BitBtn, "Remove", "Remove environment mapping", 52, 17, 47, 22, kDisabled, 0, "GroupBox_Environment"},

          {"GroupBox_Transparancy", Ctl::Group, "Transparancy", nullptr, 1, 304, 103, 44},
          {"BitBtn23", Ctl::BitBtn, "Apply", nullptr, 4, 17, 47, 22, kDisabled, 0, "GroupBox_Transparancy"},
          {"BitBtn19", Ctl::BitBtn, "Remove", nullptr, 52, 17, 47, 22, kDisabled, 0, "GroupBox_Transparancy"},

          {"GroupBox_Normales", Ctl::Group, "Normales", nullptr, 1, 350, 103, 44},
          {"BitBtn17", Ctl::BitBtn, "Invert", nullptr, 4, 17, 95, 22, kDisabled, 0, "GroupBox_Normales"},

          {"GroupBox_Select", Ctl::Group, "Select", nullptr, 1, 396, 103, 68},
          {"SpeedButton15", Ctl::SpeedToggle, "Face", "Box selection", 4, 16, 47, 22, kDisabled, 0, "GroupBox_Select"},
          {"BitBtn1", Ctl::BitBtn, "ALL", "Select all faces", 52, 16, 47, 22, kDisabled, 0, "GroupBox_Select"},
          {"BitBtn2", Ctl::BitBtn, "Non.", "Deselect all faces", 4, 40, 47, 22, kDisabled, 0, "GroupBox_Select"},
          {"BitBtn4", Ctl::BitBtn, "Inv.", "invert selection", 52, 40, 47, 22, kDisabled, 0, "GroupBox_Select"},
      },
      &groups);
  // "P", "S", "C" and "B" form one group in which all may be up.
  auto* mapping = new QButtonGroup(page);
  // An exclusive group could not let the down button be clicked up again; a plain group with this
  // lambda keeps at most one down while allowing none.
  mapping->setExclusive(false);
  for (const char* name : kMappingButtons) {
    auto* b = page->findChild<QToolButton*>(QString::fromLatin1(name));
    mapping->addButton(b);
    connect(b, &QToolButton::toggled, page, [mapping, b](bool down) {
      // Raising a button touches no others. The setChecked(false) calls fire the others'
      // toggled(false), which return at once.
      if (!down) return;
      for (QAbstractButton* other : mapping->buttons())
        if (other != b) other->setChecked(false);
    });
  }

  // The colour notebook: page "A" with the three paint colour swatches, page "G" with the ramp.
  QWidget* colour = page->findChild<QWidget*>(QStringLiteral("GroupBox_Color"));
  // Page "A" is shown by "RGB" (index 0) and page "G" by "Grad." (index 1).
  auto* notebook2 = new QStackedWidget(colour);
  notebook2->setObjectName(QStringLiteral("Notebook2"));
  notebook2->setGeometry(4, 38, 95, 78);
  auto* a = new QWidget(notebook2);
  a->setObjectName(QStringLiteral("A"));
  auto* g = new QWidget(notebook2);
  g->setObjectName(QStringLiteral("G"));
  notebook2->addWidget(a);
  notebook2->addWidget(g);
  // SwatchRefresh finds Shape1 to Shape3 by name in this form and colours them from paint_colours.
  BuildControls(a, {
                       {"Label_F", Ctl::Label, "F", nullptr, 10, 0, 20, 12},
                       {"Shape1", Ctl::Bevel, "", nullptr, 3, 14, 25, 25},
                       {"Shape2", Ctl::Bevel, "", nullptr, 35, 14, 25, 25},
                       {"Shape3", Ctl::Bevel, "", nullptr, 67, 14, 25, 25},
                       {"Label_G1", Ctl::Label, "G", nullptr, 11, 42, 12, 12},
                       {"Label_G2", Ctl::Label, "G", nullptr, 43, 42, 12, 12},
                       {"Label_G3", Ctl::Label, "G", nullptr, 75, 42, 12, 12},
                   });
  // PaintBox1 is a label; RampBoxPaint sets the ramp picture as its pixmap.
  BuildControls(g, {
                       {"Bevel2", Ctl::Bevel, "", nullptr, 9, 4, 78, 69},
                       {"PaintBox1", Ctl::Label, "", nullptr, 11, 6, 74, 65},
                   });
}

void TMenu_Object::BuildViewPage(QWidget* page) {
  QHash<int, QButtonGroup*> groups;
  BuildControls(
      page,
      {
          {"GroupBox_View", Ctl::Group, "View", nullptr, 1, 0, 103, 118},
          {"SpeedButton12", Ctl::SpeedRadio, "All", "View object", 4, 16, 30, 20, kNone, 3, "GroupBox_View"},
          {"SpeedButton13", Ctl::SpeedRadio, "Selected", "View selected faces", 35, 16, 64, 20, kNone, 3, "GroupBox_View"},
          {"SpeedButton14", Ctl::SpeedRadio, "Close", nullptr, 4, 38, 95, 20, kDown, 3, "GroupBox_View"},
          {"SpeedButton11", Ctl::SpeedRadio, "FLAT", "Flat mode rendering", 4, 60, 47, 20, kDown, 4, "GroupBox_View"},
          {"SpeedButton16", Ctl::SpeedRadio, "MAP", "Mapping mode rendering", 52, 60, 47, 20, kNone, 4, "GroupBox_View"},
          {"SpeedButton21", Ctl::SpeedToggle, "Perspective", nullptr, 4, 82, 95, 15, kDown, 0, "GroupBox_View"},
          {"SpeedButton23", Ctl::BitBtn, "Animated", nullptr, 4, 98, 95, 16, kDisabled, 0, "GroupBox_View"},

          {"GroupBox_ObjectView", Ctl::Group, "Object view", nullptr, 1, 120, 103, 42},
          {"SpeedButton18", Ctl::SpeedToggle, "Back faced", nullptr, 4, 16, 95, 20, kNone, 0, "GroupBox_ObjectView"},

          {"GroupBox_Move", Ctl::Group, "Move", nullptr, 1, 164, 103, 110},
          {"Label_MoveX", Ctl::Label, "X:", nullptr, 4, 16, 20, 13, kNone, 0, "GroupBox_Move"},
          {"Label2", Ctl::Label, "0", nullptr, 30, 16, 60, 13, kNone, 0, "GroupBox_Move"},
          {"ScrollBar1", Ctl::HScroll, "", nullptr, 4, 30, 95, 14, kNone, 0, "GroupBox_Move"},
          {"Label_MoveY", Ctl::Label, "Y:", nullptr, 4, 47, 20, 13, kNone, 0, "GroupBox_Move"},
          {"Label14", Ctl::Label, "0", nullptr, 30, 47, 60, 13, kNone, 0, "GroupBox_Move"},
          {"ScrollBar2", Ctl::HScroll, "", nullptr, 4, 61, 95, 14, kNone, 0, "GroupBox_Move"},
          {"Label_MoveZ", Ctl::Label, "Z:", nullptr, 4, 78, 20, 13, kNone, 0, "GroupBox_Move"},
          {"Label15", Ctl::Label, "0", nullptr, 30, 78, 60, 13, kNone, 0, "GroupBox_Move"},
          {"ScrollBar3", Ctl::HScroll, "", nullptr, 4, 92, 95, 14, kNone, 0, "GroupBox_Move"},

          {"GroupBox_Rotate", Ctl::Group, "Rotate", nullptr, 1, 276, 103, 110},
          {"Label_RotX", Ctl::Label, "X:", nullptr, 4, 16, 20, 13, kNone, 0, "GroupBox_Rotate"},
          {"Label16", Ctl::Label, "0", nullptr, 30, 16, 60, 13, kNone, 0, "GroupBox_Rotate"},
          {"ScrollBar4", Ctl::HScroll, "", nullptr, 4, 30, 95, 14, kNone, 0, "GroupBox_Rotate"},
          {"Label_RotY", Ctl::Label, "Y:", nullptr, 4, 47, 20, 13, kNone, 0, "GroupBox_Rotate"},
          {"Label17", Ctl::Label, "0", nullptr, 30, 47, 60, 13, kNone, 0, "GroupBox_Rotate"},
          {"ScrollBar5", Ctl::HScroll, "", nullptr, 4, 61, 95, 14, kNone, 0, "GroupBox_Rotate"},
          {"Label_RotZ", Ctl::Label, "Z:", nullptr, 4, 78, 20, 13, kNone, 0, "GroupBox_Rotate"},
          {"Label18", Ctl::Label, "0", nullptr, 30, 78, 60, 13, kNone, 0, "GroupBox_Rotate"},
          {"ScrollBar6", Ctl::HScroll, "", nullptr, 4, 92, 95, 14, kNone, 0, "GroupBox_Rotate"},
      },
      &groups);
  // Ranges and values are set before the constructor connects valueChanged, so building the page
  // renders nothing.
  for (const Bar& b : kBars) {
    auto* bar = page->findChild<QScrollBar*>(QString::fromLatin1(b.bar));
    bar->setRange(b.min, b.max);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(10);
  }
}

void TMenu_Object::BuildEditPage(QWidget* page) {
  // Label6 and Label7 show the current object and the object count; Label1 and Label4 show the
  // current frame and the frame count.
  BuildControls(
      page,
      {
          {"GroupBox_Object", Ctl::Group, "Object", nullptr, 1, 0, 103, 100},
          {"Label6", Ctl::Label, "0", nullptr, 10, 16, 30, 13, kNone, 0, "GroupBox_Object"},
          {"Label5", Ctl::Label, "/", nullptr, 45, 16, 10, 13, kNone, 0, "GroupBox_Object"},
          {"Label7", Ctl::Label, "0", nullptr, 60, 16, 30, 13, kNone, 0, "GroupBox_Object"},
          {"BitBtn5", Ctl::BitBtn, "Prev.", "Previous object", 4, 32, 47, 22, kNone, 0, "GroupBox_Object"},
          {"BitBtn6", Ctl::BitBtn, "Next", "Next object", 52, 32, 47, 22, kNone, 0, "GroupBox_Object"},
          {"BitBtn7", Ctl::BitBtn, "Add", kAddObjectHint, 4, 56, 47, 22, kNone, 0, "GroupBox_Object"},
          {"BitBtn8", Ctl::BitBtn, "Delete", nullptr, 52, 56, 47, 22, kDisabled, 0, "GroupBox_Object"},

          {"GroupBox_Frame", Ctl::Group, "Frame", nullptr, 1, 104, 103, 200},
          {"Label1", Ctl::Label, "0", nullptr, 10, 16, 30, 13, kNone, 0, "GroupBox_Frame"},
          {"Label3", Ctl::Label, "/", nullptr, 45, 16, 10, 13, kNone, 0, "GroupBox_Frame"},
          {"Label4", Ctl::Label, "0", nullptr, 60, 16, 30, 13, kNone, 0, "GroupBox_Frame"},
          {"BitBtn9", Ctl::BitBtn, "Prev.", "Previous frame", 4, 32, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn10", Ctl::BitBtn, "Next", "Next frame", 52, 32, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn11", Ctl::BitBtn, "Add", kAddFrameHint, 4, 56, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn12", Ctl::BitBtn, "Insert", kInsertFrameHint, 52, 56, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn15", Ctl::BitBtn, "Define", "Load frame", 4, 80, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn14", Ctl::BitBtn, "Edit", kEditFrameHint, 52, 80, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn3DS", Ctl::BitBtn, "3DS", "Load frame from mesh file", 4, 104, 95, 22, kDisabled, 0, "GroupBox_Frame"},
          {"SpeedButton5", Ctl::SpeedToggle, "Animated", nullptr, 4, 128, 95, 20, kDisabled, 0, "GroupBox_Frame"},
          {"Label30", Ctl::Label, kNoRateCaption, nullptr, 4, 152, 95, 13, kNone, 0, "GroupBox_Frame"},
          {"BitBtn20", Ctl::BitBtn, "-", nullptr, 4, 170, 47, 22, kDisabled, 0, "GroupBox_Frame"},
          {"BitBtn21", Ctl::BitBtn, "+", nullptr, 52, 170, 47, 22, kDisabled, 0, "GroupBox_Frame"},
      });
}

void TMenu_Object::BuildInfoPage(QWidget* page) {
  BuildControls(page, {
                          {"Label_Vertex", Ctl::Label, "Vertex:", nullptr, 4, 10, 60, 13},
                          {"Label21", Ctl::Label, "0", nullptr, 60, 10, 40, 13},
                          {"Label_Faces", Ctl::Label, "Faces:", nullptr, 4, 28, 60, 13},
                          {"Label22", Ctl::Label, "0", nullptr, 60, 28, 40, 13},
                          {"Label_BackFaced", Ctl::Label, "Back faced:", nullptr, 4, 46, 60, 13},
                          {"Label29", Ctl::Label, "No", nullptr, 64, 46, 36, 13},
                      });
  // Only the vertex and face counts are drawn red and bold.
  for (const char* name : {"Label21", "Label22"})
    page->findChild<QLabel*>(QString::fromLatin1(name))
        ->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  auto label = [page](const char* name) { return page->findChild<QLabel*>(QString::fromLatin1(name)); };
  PlaceAfterCaption(label("Label_Vertex"), label("Label21"));
  PlaceAfterCaption(label("Label_Faces"), label("Label22"));
  PlaceAfterCaption(label("Label_BackFaced"), label("Label29"));
}

// Every render, pick, selection and box mapping reads the view through this one value, so a
// control that should affect the view has to be read here.
ViewControls TMenu_Object::ReadViewControls() const {
  ViewControls v;
  v.move_x = Control<QScrollBar>("ScrollBar1")->value();
  v.move_y = Control<QScrollBar>("ScrollBar2")->value();
  v.move_z = Control<QScrollBar>("ScrollBar3")->value();
  v.ax = Control<QScrollBar>("ScrollBar4")->value();
  v.ay = Control<QScrollBar>("ScrollBar5")->value();
  v.az = Control<QScrollBar>("ScrollBar6")->value();
  v.perspective = Control<QToolButton>("SpeedButton21")->isChecked();
  v.flat = Control<QToolButton>("SpeedButton11")->isChecked();
  v.selected_only = Control<QToolButton>("SpeedButton13")->isChecked();
  v.back_faced = Control<QToolButton>("SpeedButton18")->isChecked();
  v.gradient_bar = Control<QToolButton>("SpeedButton22")->isChecked();
  v.planar_frame = Control<QToolButton>("SpeedButton6")->isChecked();
  // The view's own state: its picture's size, its zoom, its aids.
  const object_lib& o = editor().objects();
  v.width = o.frame_width;
  v.height = o.frame_height;
  // Zoom and the wireframe, grid and perspective-correct aids belong to the object view window,
  // not to this menu.
  const TObj_Render* view = editor().objRender;
  v.zoom = view->zoom();
  v.wireframe = view->aid("MenuWireframe")->isChecked();
  v.grid = view->aid("MenuGrid")->isChecked();
  v.perspective_correct = view->aid("MenuPerspectiveCorrect")->isChecked();
  return v;
}

void TMenu_Object::OnPictureResized(int w, int h) {
  // Only a real change of the buffers, with the object view shown, costs a render.
  if (ResizeViewBuffers(editor().objects(), w, h) && editor().objRender->isVisible()) Render();
}

void TMenu_Object::Render() {
  RenderObjectView(editor().maps(), editor().objects(), ReadViewControls());
}

void TMenu_Object::SetLabel(const char* name, int value) {
  Control<QLabel>(name)->setText(QString::number(value));
}

void TMenu_Object::StoreName() {
  // The edit shows the name without its padding: the name as read stays until the user edits it.
  const object_lib& o = editor().objects();
  // An unchanged text means nothing was typed, so no step is recorded.
  if (name_edit_->text() == ShownName(o.object_name[o.current_object])) return;
  Edit1Change(name_edit_->text());
}

void TMenu_Object::ShowName() {
  const object_lib& o = editor().objects();
  // The quiet setter is used because setText would fire textChanged and record the shown name as
  // typing.
  ShowTextQuietly(name_edit_, ShownName(o.object_name[o.current_object]));
}

void TMenu_Object::Edit1Change(const QString& text) {
  object_lib& o = editor().objects();
  const int cur = o.current_object;
  // The hub emits objectChanged only when SetObjectName reports a change, e.g. typing the same
  // name again records nothing.
  const EditResult r = editor().hub()->RecordTyping(Scope::ObjectName(cur), ObjectNameStepName(cur),
                                                    [&] { return SetObjectName(o, cur, text.toStdString()); });
  if (r.changed) emit editor().hub()->objectChanged(cur);
}

// "E" shows the Edit page, saves any typed name, and renders.
void TMenu_Object::SpeedButton3Click() {
  notebook_->setCurrentIndex(2);
  StoreName();
  Render();
}

// "V" shows the View page. Without vertices the render and view-choice buttons are disabled and
// "Close" is forced down.
void TMenu_Object::SpeedButton2Click() {
  notebook_->setCurrentIndex(1);
  StoreName();
  const object_lib& o = editor().objects();
  const bool has_vertices = o.vertex_count[o.current_object] > 0;
  for (const char* name : {"SpeedButton11", "SpeedButton12", "SpeedButton13"})
    Control<QWidget>(name)->setEnabled(has_vertices);
  if (!has_vertices) Control<QToolButton>("SpeedButton14")->setChecked(true);
  Render();
}

// "F" shows the Texture page. The mapping buttons need at least one texture and a current slot
// with a width. Adjust is enabled here when exactly one face is selected, but never disabled here.
void TMenu_Object::SpeedButton1Click() {
  notebook_->setCurrentIndex(0);
  Render();
  StoreName();
  SwatchRefresh();
  RampBoxPaint();
  const mapping_lib& m = editor().maps();
  const bool mappable = m.texture_count > 0 && m.texture_width[m.current_texture] > 0;
  for (const char* name : kMappingButtons)
    Control<QWidget>(name)->setEnabled(mappable);
  if (editor().objects().SelectedFaceCount == 1) Control<QWidget>("SpeedButton10")->setEnabled(true);
}

// "I" shows the Info page and refreshes its counts from the current object.
void TMenu_Object::SpeedButton4Click() {
  notebook_->setCurrentIndex(3);
  const object_lib& o = editor().objects();
  ShowName();
  SetLabel("Label21", o.vertex_count[o.current_object]);
  SetLabel("Label22", o.face_count[o.current_object]);
  Render();
}

// Updates every label and button that depends on which object is current. With no vertices it
// hides the object view instead of rendering an empty picture.
void TMenu_Object::ObjectRefresh() {
  const object_lib& o = editor().objects();
  const int cur = o.current_object;
  ShowName();
  SetLabel("Label6", cur);
  SetLabel("Label1", o.current_frame[cur]);
  SetLabel("Label4", o.frame_count[cur]);
  if (o.frame_count[cur] > 0) {
    // With frames, Add frame is enabled too; without, it is left as it was, and UpdateLimitHints
    // still disables it when frames are full.
    for (const char* name : {"BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn15"})
      Control<QWidget>(name)->setEnabled(true);
  } else {
    for (const char* name : {"BitBtn10", "BitBtn9", "BitBtn12", "BitBtn15"})
      Control<QWidget>(name)->setEnabled(false);
  }
  UpdateLimitHints();
  UpdateEditPageButtons();
  const bool has_vertices = o.vertex_count[cur] > 0;
  Control<QWidget>("SpeedButton2")->setEnabled(has_vertices);
  Control<QWidget>("SpeedButton1")->setEnabled(has_vertices);
  if (has_vertices)
    Render();
  else
    editor().objRender->hide();
}

// Delete needs any object. The animation buttons and rate buttons need a defined frame; the scan
// stops at the first one found.
void TMenu_Object::UpdateEditPageButtons() {
  const object_lib& o = editor().objects();
  const int cur = o.current_object;
  Control<QWidget>("BitBtn8")->setEnabled(o.object_count > 0);
  bool defined = false;
  for (int f = 0; f < o.frame_count[cur] && !defined; ++f) defined = FrameDefined(o, cur, f);
  for (const char* name : {"SpeedButton5", "SpeedButton23", "BitBtn20", "BitBtn21"})
    Control<QWidget>(name)->setEnabled(defined);
  // Animation stops at once when the object has no defined frame left to show.
  if (!defined) StopAnimation();
  // The rate shown is the current object's.
  if (defined)
    ShowAnimationRate();
  else
    Control<QLabel>("Label30")->setText(QString::fromLatin1(kNoRateCaption));
}

void TMenu_Object::ShowAnimationRate() {
  const object_lib& o = editor().objects();
  const int rate = o.animation_rate[o.current_object];
  // One gives the singular "1 frame/s"; a running timer takes the new rate's interval at once.
  Control<QLabel>("Label30")->setText(rate == 1 ? QStringLiteral("1 frame/s") : QStringLiteral("%1 frames/s").arg(rate));
  if (animation_->isActive()) animation_->setInterval(AnimationInterval(rate));
}

void TMenu_Object::ShowCurrentFrame() {
  const object_lib& o = editor().objects();
  SetLabel("Label1", o.current_frame[o.current_object]);
}

// setChecked does not emit clicked, so raising both Animated buttons here does not run
// SpeedButton5Click again.
void TMenu_Object::StopAnimation() {
  animation_->stop();
  ShowCurrentFrame();
  Control<QToolButton>("SpeedButton5")->setChecked(false);
  Control<QPushButton>("SpeedButton23")->setChecked(false);
}

void TMenu_Object::SpeedButton5Click() {
  const bool down = Control<QToolButton>("SpeedButton5")->isChecked();
  Control<QPushButton>("SpeedButton23")->setChecked(down);
  ShowAnimationRate();
  if (down) {
    const object_lib& o = editor().objects();
    // Playback starts from the stored current frame; each AnimationStep advances from there.
    animation_frame_ = o.current_frame[o.current_object];
    animation_->start(AnimationInterval(o.animation_rate[o.current_object]));
  } else {
    animation_->stop();
    ShowCurrentFrame();
    Render();  // the current frame again
  }
}

void TMenu_Object::AnimationStep() {
  object_lib& o = editor().objects();
  const int cur = o.current_object;
  // NextDefinedFrame gives a negative value when there is no frame to show, which ends playback.
  animation_frame_ = NextDefinedFrame(o, cur, animation_frame_);
  if (animation_frame_ < 0) {
    StopAnimation();
    return;
  }
  // The animation shows other frames without making them current.
  const int current = o.current_frame[cur];
  // Example: current frame 2, next shown 3: frame 3 is made current just for Render, then 2 is
  // restored, so edits and saving still see frame 2 while Label1 says 3.
  o.current_frame[cur] = animation_frame_;
  Render();
  o.current_frame[cur] = current;
  // The counter shows the frame on the screen while it plays.
  SetLabel("Label1", animation_frame_);
}

void TMenu_Object::BitBtn20Click() { StepAnimationRate(-1); }

void TMenu_Object::BitBtn21Click() { StepAnimationRate(+1); }

void TMenu_Object::StepAnimationRate(int step) {
  object_lib& o = editor().objects();
  const int cur = o.current_object;
  // The step name is built after the edit, so it can show the new rate; e.g. rate 5 with step +1
  // asks SetAnimationRate for 6.
  const EditResult r = editor().hub()->Record(
      Scope::AnimationRate(cur), [&o, cur](const EditResult&) { return AnimationRateStepName(cur, o.animation_rate[cur]); },
      [&o, cur, step] { return SetAnimationRate(o, cur, o.animation_rate[cur] + step); });
  ShowAnimationRate();
  if (r.changed) emit editor().hub()->objectChanged(cur);
}

void TMenu_Object::BitBtn8Click() {
  const object_lib& o = editor().objects();
  const int cur = o.current_object;
  // A current index past the last object means there is nothing to delete.
  if (cur >= o.object_count) return;
  const QString name = ShownName(o.object_name[cur]);
  // Example question: "Delete object 3 (ship)?"; with an empty name the parenthesis is left out.
  // The deletion runs only when the user confirms.
  AskThen(this, "DeleteObjectQuestion",
          QStringLiteral("Delete object %1%2?").arg(cur).arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name)),
          [this, cur] {
            // Playback stops before the object's frames go away.
            StopAnimation();
            const EditResult r = editor().hub()->Record(Scope::DeletedObject(cur), DeleteObjectStepName(cur),
                                                        [this, cur] { return DeleteObject(editor().objects(), cur); });
            if (!r.changed) return;
            emit editor().hub()->objectCountChanged();
            ObjectRefresh();
          });
}

// Add object follows the object limit both ways. Add frame and Insert are only disabled when full;
// enabling them is left to the callers.
void TMenu_Object::UpdateLimitHints() {
  const object_lib& o = editor().objects();
  auto* add_object = Control<QWidget>("BitBtn7");
  const bool objects_full = o.object_count >= kMaxObjects;
  add_object->setEnabled(!objects_full);
  add_object->setToolTip(QString::fromLatin1(objects_full ? kAddObjectFullHint : kAddObjectHint));
  auto* add_frame = Control<QWidget>("BitBtn11");
  const bool frames_full = o.frame_count[o.current_object] >= kMaxFrames;
  if (frames_full) add_frame->setEnabled(false);
  add_frame->setToolTip(QString::fromLatin1(frames_full ? kAddFrameFullHint : kAddFrameHint));
  auto* insert_frames = Control<QWidget>("BitBtn12");
  if (frames_full) insert_frames->setEnabled(false);
  insert_frames->setToolTip(QString::fromLatin1(frames_full ? kInsertFrameFullHint : kInsertFrameHint));
}

void TMenu_Object::BitBtn5Click() {
  object_lib& o = editor().objects();
  // Stays at object 0; ObjectRefresh still runs.
  if (o.current_object > 0) --o.current_object;
  ObjectRefresh();
}

void TMenu_Object::BitBtn6Click() {
  object_lib& o = editor().objects();
  // Stays at the last object; ObjectRefresh still runs.
  if (o.current_object < o.object_count - 1) ++o.current_object;
  ObjectRefresh();
}

void TMenu_Object::BitBtn7Click() {
  // AddObject and the naming of the first object form one recorded step.
  const EditResult r = editor().hub()->Record(Scope::NewObject(), AddObjectStepName(), [this] {
    object_lib& o = editor().objects();
    const int added = o.object_count;
    const EditResult added_r = AddObject(o);
    // The new slot is the current object when it is the first: it keeps the name the edit shows
    // (typed before there was an object to hold it).
    if (added_r.changed && added == o.current_object) SetObjectName(o, added, name_edit_->text().toStdString());
    return added_r;
  });
  if (r.changed) emit editor().hub()->objectCountChanged();
}

void TMenu_Object::OnObjectCountChanged() {
  SetLabel("Label7", editor().objects().object_count);
  ShowName();
  // Add frame is enabled before UpdateLimitHints, so a full object still ends with it disabled.
  Control<QWidget>("BitBtn11")->setEnabled(true);
  UpdateLimitHints();
  UpdateEditPageButtons();
}

void TMenu_Object::BitBtn9Click() {
  object_lib& o = editor().objects();
  int& frame = o.current_frame[o.current_object];
  // The frame stays within 0 and the last frame; the label and picture are refreshed either way.
  if (frame > 0) --frame;
  SetLabel("Label1", frame);
  Render();
}

void TMenu_Object::BitBtn10Click() {
  object_lib& o = editor().objects();
  int& frame = o.current_frame[o.current_object];
  if (frame < o.frame_count[o.current_object] - 1) ++frame;
  SetLabel("Label1", frame);
  Render();
}

// Both frame buttons open the same dialog, which adds after the last frame or inserts before the
// current one.
void TMenu_Object::BitBtn11Click() { editor().insertFrames->Open(TForm9::Where::AfterLast); }

void TMenu_Object::BitBtn12Click() { editor().insertFrames->Open(TForm9::Where::BeforeCurrent); }

void TMenu_Object::OnObjectChanged(int o) {
  const object_lib& objects = editor().objects();
  // Changes to objects other than the current one show nothing here.
  if (o != objects.current_object) return;
  ShowName();
  SetLabel("Label1", objects.current_frame[o]);
  SetLabel("Label4", objects.frame_count[o]);
  if (objects.frame_count[o] > 0)
    for (const char* name : {"BitBtn9", "BitBtn10", "BitBtn12", "BitBtn15"}) Control<QWidget>(name)->setEnabled(true);
  UpdateLimitHints();
}

void TMenu_Object::BitBtn15Click() { editor().aseDialog->Open(); }

void TMenu_Object::BitBtn3DSClick() { editor().import3dsDialog->Open(); }

bool TMenu_Object::eventFilter(QObject* watched, QEvent* event) {
  // Whenever Define is enabled or disabled, 3DS follows it.
  if (event->type() == QEvent::EnabledChange && watched == Control<QWidget>("BitBtn15"))
    Control<QWidget>("BitBtn3DS")->setEnabled(Control<QWidget>("BitBtn15")->isEnabled());
  return KyrForm::eventFilter(watched, event);
}

// "All" and "Selected" both show the view and render; which faces are drawn comes from
// SpeedButton13 in ReadViewControls.
void TMenu_Object::SpeedButton12Click() {
  editor().objRender->ShowAndRaise();
  Render();
}

void TMenu_Object::SpeedButton13Click() {
  editor().objRender->ShowAndRaise();
  Render();
}

void TMenu_Object::SpeedButton14Click() { editor().objRender->hide(); }

// setChecked does not emit clicked, so this does not hide the closed view again.
void TMenu_Object::OnObjectViewClosed() { Control<QToolButton>("SpeedButton14")->setChecked(true); }

void TMenu_Object::ShowView(const ViewControls& view) {
  const int values[] = {view.move_x, view.move_y, view.move_z, view.ax, view.ay, view.az};
  for (int i = 0; i < 6; ++i) {
    auto* bar = Control<QScrollBar>(kBars[i].bar);
    // Without the blocker, each bar's valueChanged would render once, six times per call.
    const QSignalBlocker quiet(bar);
    bar->setValue(values[i]);
    // The label reads the bar back, so a value outside the range shows clamped, e.g. a turn of 600
    // on a bar that ends at 511 shows 511.
    SetLabel(kBars[i].label, bar->value());
  }
  editor().objRender->setZoom(view.zoom);
  Render();
}

namespace {
// The point the view turns about: the selected faces' centre when the preference asks for it and
// faces are selected, else the object's centre, else the origin.
ModelPoint Pivot(const object_lib& objects, bool about_selection) {
  std::optional<ModelBox> box;
  // A selection whose box cannot be taken falls back to the whole object's box.
  if (about_selection && objects.SelectedFaceCount > 0) box = CurrentObjectBox(objects, true);
  if (!box) box = CurrentObjectBox(objects, false);
  return box ? box->centre : ModelPoint{};
}
}  // namespace

// The drag works from this snapshot, so every move is applied to the state at the press and
// rounding does not build up between moves.
void TMenu_Object::ObjViewDragStarted(ViewGesture) { drag_start_ = ReadViewControls(); }

void TMenu_Object::ObjViewDrag(ViewGesture gesture, int dx, int dy, int x, int y) {
  const ViewControls& view = drag_start_;
  const ModelPoint pivot = Pivot(editor().objects(), editor().objRender->navigation().orbit_about_selection);
  // Drags count in pixels of a picture of the classic size: a drag across the view turns as far
  // whatever its size; a move follows the pointer at any zoom.
  const ViewScale scale = ScaleOf(view);
  switch (gesture) {
    case ViewGesture::kOrbit:
      // Right turns the object's front to the right, down turns it down.
      ShowView(Orbit(view, static_cast<int>(std::lround(-dy * kOrbitUnitsPerPixel / scale.frame)),
                     static_cast<int>(std::lround(dx * kOrbitUnitsPerPixel / scale.frame)), pivot));
      break;
    case ViewGesture::kPan:
      // Dividing by scale.scale keeps the object under the pointer at any zoom.
      ShowView(Pan(view, static_cast<int>(std::lround(dx / scale.scale)), static_cast<int>(std::lround(dy / scale.scale))));
      break;
    case ViewGesture::kZoom:
      // Dragging up comes nearer, about the picture's middle.
      ShowView(ZoomView(view, WheelZoomFactor(-dy / 20.0 / scale.frame), scale.centre_x, scale.centre_y));
      break;
    default:
      break;
  }
  (void)x;
  (void)y;
}

void TMenu_Object::ObjViewWheel(double steps, int x, int y) {
  // The wheel zooms about the pointer, not the middle, starting from the live controls.
  ShowView(ZoomView(ReadViewControls(), WheelZoomFactor(steps), x, y));
}

void TMenu_Object::ObjViewKey(int key, Qt::KeyboardModifiers modifiers) {
  const object_lib& objects = editor().objects();
  const ViewControls view = ReadViewControls();
  const ModelPoint pivot = Pivot(objects, editor().objRender->navigation().orbit_about_selection);
  // Ctrl with 1, 3 or 7 turns to the opposite side.
  const bool opposite = modifiers & Qt::ControlModifier;
  auto side = [&](ViewSide s) {
    const ViewAngles a = SideAngles(s, opposite);
    ShowView(TurnTo(view, a.ax, a.ay, a.az, pivot));
  };
  switch (key) {
    case Qt::Key_1: side(ViewSide::kFront); break;
    case Qt::Key_3: side(ViewSide::kRight); break;
    case Qt::Key_7: side(ViewSide::kTop); break;
    case Qt::Key_5:
      // The click runs Perspective's own handler, and only when it is enabled.
      if (auto* b = Control<QAbstractButton>("SpeedButton21"); b->isEnabled()) b->click();
      break;
    case Qt::Key_Home:
    case Qt::Key_Period:
      // Home frames the whole object and Period the selected faces; when no box can be taken the
      // view stays.
      if (const auto box = CurrentObjectBox(objects, key == Qt::Key_Period)) ShowView(Frame(view, *box));
      break;
    // The arrows orbit by a fixed kArrowTurn about the same pivot as a drag.
    case Qt::Key_Left: ShowView(Orbit(view, 0, -kArrowTurn, pivot)); break;
    case Qt::Key_Right: ShowView(Orbit(view, 0, kArrowTurn, pivot)); break;
    case Qt::Key_Up: ShowView(Orbit(view, -kArrowTurn, 0, pivot)); break;
    case Qt::Key_Down: ShowView(Orbit(view, kArrowTurn, 0, pivot)); break;
    default: break;
  }
}

void TMenu_Object::ScrollBarChange(int bar, int position) {
  // Every bar move renders once, from the values the bars now hold.
  SetLabel(kBars[bar].label, position);
  Render();
}

void TMenu_Object::OnProjectReplaced() {
  const object_lib& o = editor().objects();
  SetLabel("Label7", o.object_count);
  // With objects, the view, face and select buttons are enabled; an empty project leaves them as
  // they were.
  if (o.object_count > 0)
    for (const char* name : {"SpeedButton2", "SpeedButton1", "SpeedButton15", "BitBtn11", "BitBtn15", "BitBtn2",
                             "BitBtn1", "BitBtn4"})
      Control<QWidget>(name)->setEnabled(true);
  // The counters and the name show object 0 of the new project, not a slot of the old one.
  SetLabel("Label6", o.current_object);
  SetLabel("Label1", o.current_frame[o.current_object]);
  SetLabel("Label4", o.frame_count[o.current_object]);
  ShowName();
  if (o.frame_count[o.current_object] > 0)
    for (const char* name : {"BitBtn9", "BitBtn10", "BitBtn12"}) Control<QWidget>(name)->setEnabled(true);
  UpdateLimitHints();
  UpdateEditPageButtons();
  SwatchRefresh();
  RampBoxPaint();
  // No picture of the old project stays up as if it were current: the next "All" renders anew.
  editor().objRender->hide();
  Control<QToolButton>("SpeedButton14")->setChecked(true);
}

void TMenu_Object::OnDocumentRestored() {
  SetLabel("Label7", editor().objects().object_count);
  SwatchRefresh();
  RampBoxPaint();
  ObjectRefresh();
  // The selection is recounted from the restored faces, and SelectionDone sets the face buttons,
  // renders and tells the hub.
  const SelectionResult r = SelectionRecount(editor().maps(), editor().objects(), AdjustRule::kTexturedFace);
  SelectionDone(r);
}

void TMenu_Object::OnFrameGeometryChanged(int o, int) {
  if (o != editor().objects().current_object) return;
  // New geometry on the current object makes selection and the view pages usable.
  for (const char* name : {"SpeedButton15", "BitBtn1", "BitBtn2", "BitBtn4", "SpeedButton2", "SpeedButton1"})
    Control<QWidget>(name)->setEnabled(true);
  ShowName();
  UpdateEditPageButtons();
  // The view never shows replaced geometry, and face operations read this render's positions.
  Render();
}

void TMenu_Object::OnTextureChanged(int, TextureChange what) {
  // A picture in a slot makes the mapping buttons usable.
  if (what == TextureChange::ImageLoaded || what == TextureChange::MaskLoaded || what == TextureChange::CheckerFilled)
    for (const char* name : kMappingButtons) Control<QWidget>(name)->setEnabled(true);
  // The checker is there to be seen on the faces at once.
  if (what == TextureChange::CheckerFilled) Render();
}

void TMenu_Object::OnCurrentTextureChanged(int) {
  // Environment mapping needs a 256 by 256 current texture and selected faces.
  const object_lib& o = editor().objects();
  const FaceButtons b =
      SelectionButtons(editor().maps(), o, o.SelectedFaceCount, o.LastSelectedFace, AdjustRule::kTexturedFace);
  Control<QWidget>("BitBtn13")->setEnabled(b.env_apply);
}

void TMenu_Object::SelectionDone(const SelectionResult& r) {
  const FaceButtons& b = r.buttons;
  Control<QWidget>("BitBtn13")->setEnabled(b.env_apply);
  Control<QWidget>("BitBtn18")->setEnabled(b.env_remove);
  Control<QWidget>("BitBtn17")->setEnabled(b.invert);
  Control<QWidget>("BitBtn23")->setEnabled(b.transparency_apply);
  Control<QWidget>("BitBtn19")->setEnabled(b.transparency_remove);
  Control<QWidget>("SpeedButton10")->setEnabled(b.adjust);
  Render();
  // The hub hears of the selection only after the buttons and the picture are up to date.
  emit editor().hub()->selectionChanged();
}

template <typename Edit>
void TMenu_Object::EditFaces(FaceStep what, Edit&& edit, bool whole_object) {
  const int o = editor().objects().current_object;
  // whole_object chooses the scope the hub records. The step's name is built from the result's
  // face count, after the edit.
  const auto r = editor().hub()->Record(whole_object ? Scope::Object(o) : Scope::Faces(o),
                                        [what](const FaceEditResult& r) { return FaceStepName(what, r.faces); },
                                        std::forward<Edit>(edit));
  if (r.changed) emit editor().hub()->facesChanged(o);
  // The view is rendered whether or not the edit changed anything.
  Render();
}

void TMenu_Object::SpeedButton6Click() {
  // Apply follows whichever mapping button was last clicked; the group has raised the others.
  Control<QWidget>("BitBtn3")->setEnabled(Control<QToolButton>("SpeedButton6")->isChecked());
  Render();  // shows or hides the planar frame
}

void TMenu_Object::SpeedButton7Click() {
  Control<QWidget>("BitBtn3")->setEnabled(Control<QToolButton>("SpeedButton7")->isChecked());
}

void TMenu_Object::SpeedButton8Click() {
  Control<QWidget>("BitBtn3")->setEnabled(Control<QToolButton>("SpeedButton8")->isChecked());
}

void TMenu_Object::SpeedButtonBClick() {
  Control<QWidget>("BitBtn3")->setEnabled(Control<QToolButton>("SpeedButtonB")->isChecked());
}

void TMenu_Object::BitBtn3Click() {
  mapping_lib& maps = editor().maps();
  object_lib& objects = editor().objects();
  // The choice is read before the buttons are raised. The group keeps at most one down, so at most
  // one branch applies, in the order P, S, C, B.
  const bool planar = Control<QToolButton>("SpeedButton6")->isChecked();
  const bool spherical = Control<QToolButton>("SpeedButton7")->isChecked();
  const bool cylindrical = Control<QToolButton>("SpeedButton8")->isChecked();
  const bool box = Control<QToolButton>("SpeedButtonB")->isChecked();
  // The buttons go up before the edit renders, so the planar frame leaves the view with it. The
  // mapping reads the last render's positions, which the frame does not change.
  for (const char* name : kMappingButtons) Control<QToolButton>(name)->setChecked(false);
  Control<QWidget>("BitBtn3")->setEnabled(false);
  FaceEditResult r;
  auto mapping = [&](FaceStep what, FaceEditResult (*apply)(const mapping_lib&, object_lib&)) {
    // The lambda stores the edit's result in r so the refusal message can be shown after EditFaces
    // returns.
    EditFaces(what, [&] { return r = apply(maps, objects); });
  };
  if (planar)
    mapping(FaceStep::kPlanar, ApplyPlanarMapping);
  else if (spherical)
    mapping(FaceStep::kSpherical, ApplySphericalMapping);
  else if (cylindrical)
    mapping(FaceStep::kCylindrical, ApplyCylindricalMapping);
  else if (box)
    BoxMappingClick();
  else
    Render();
  ShowRefusal(r);
}

void TMenu_Object::ShowRefusal(const EditResult& r) {
  if (!r.refused()) return;
  // The message box is kept in refusal_.
  refusal_ = ShowMessage(this, "MappingRefused", QMessageBox::Information, QString::fromStdString(r.message));
}

void TMenu_Object::BoxMappingClick() {
  const ViewControls view = ReadViewControls();
  FaceEditResult r;
  // The view is read before the edit, so the box mapping uses the controls as they were at the
  // click.
  EditFaces(FaceStep::kBox, [&] { return r = ApplyBoxMapping(editor().maps(), editor().objects(), view); });
  ShowRefusal(r);
}

void TMenu_Object::RotateMappingClick(bool clockwise) {
  EditFaces(clockwise ? FaceStep::kRotateClockwise : FaceStep::kRotateCounterClockwise, [&] {
    return RotateMapping(editor().objects(), clockwise ? UvTurn::kClockwise : UvTurn::kCounterClockwise);
  });
}

void TMenu_Object::MirrorMappingClick(bool u) {
  EditFaces(u ? FaceStep::kMirrorU : FaceStep::kMirrorV,
            [&] { return MirrorMapping(editor().objects(), u ? UvAxis::kU : UvAxis::kV); });
}

void TMenu_Object::CopyMappingClick() {
  FaceEditResult r;
  EditFaces(FaceStep::kCopyMapping, [&] { return r = CopyMapping(editor().objects()); });
  ShowRefusal(r);
}

void TMenu_Object::SpeedButton10Click() {
  const object_lib& o = editor().objects();
  const bool down = Control<QToolButton>("SpeedButton10")->isChecked();
  int slot = -1;
  if (down) {
    const int face = o.LastSelectedFace;
    const FaceArray& faces = o.face_array[o.current_object];
    // The slot word is taken as a byte, as every slot number is.
    slot = face >= 0 && face < static_cast<int>(faces.size()) ? uint8_t(faces[face][kTextureSlot]) : 0;
  }
  emit editor().hub()->adjustChanged(down, slot);
}

void TMenu_Object::BitBtn13Click() {
  EditFaces(FaceStep::kEnvironment, [this] { return ApplyEnvironmentMapping(editor().maps(), editor().objects()); });
}

void TMenu_Object::BitBtn18Click() {
  EditFaces(FaceStep::kRemoveEnvironment, [this] { return RemoveEnvironmentMapping(editor().objects()); });
}

void TMenu_Object::SpeedButton9Click() {
  // "RGB" shows the swatch page and repaints the swatches.
  Control<QStackedWidget>("Notebook2")->setCurrentIndex(0);
  Render();
  SwatchRefresh();
}

void TMenu_Object::SpeedButton22Click() {
  // The ramp is built before its picture is painted, so the box shows the new ramp.
  BuildColourRamp(editor().objects());
  Control<QStackedWidget>("Notebook2")->setCurrentIndex(1);
  RampBoxPaint();
}

void TMenu_Object::BitBtn16Click() {
  // "EDIT" opens the gradient editor in gradient mode and the colour dialog otherwise.
  if (Control<QToolButton>("SpeedButton22")->isChecked())
    editor().gradientEditor->Open();
  else
    editor().colourDialog->Open();
  RampBoxPaint();
}

namespace {
ColourMode Mode(const TMenu_Object& menu) {
  // Gradient mode is whatever "Grad." shows; flat and Gouraud colouring read it at the click.
  return menu.Control<QToolButton>("SpeedButton22")->isChecked() ? ColourMode::kGradient : ColourMode::kRgb;
}
}  // namespace

void TMenu_Object::SpeedButton19Click() {
  const ColourMode mode = Mode(*this);
  EditFaces(FaceStep::kFlat, [this, mode] { return ApplyFlatColour(editor().objects(), mode); });
}

void TMenu_Object::SpeedButton20Click() {
  const ColourMode mode = Mode(*this);
  EditFaces(FaceStep::kGouraud, [this, mode] { return ApplyGouraud(editor().objects(), mode); });
}

void TMenu_Object::BitBtn17Click() {
  // The normals of every frame are rebuilt even without a selected face: the whole object's step.
  EditFaces(FaceStep::kInvert, [this]() -> FaceEditResult { return InvertFaces(editor().objects()); }, true);
}

void TMenu_Object::BitBtn23Click() {
  EditFaces(FaceStep::kTransparent, [this] { return ApplyTransparency(editor().objects()); });
}

void TMenu_Object::BitBtn19Click() {
  EditFaces(FaceStep::kOpaque, [this] { return RemoveTransparency(editor().objects()); });
}

void TMenu_Object::BitBtn1Click() {
  SelectionDone(SelectAll(editor().maps(), editor().objects(), ReadViewControls()));
}

void TMenu_Object::BitBtn2Click() { SelectionDone(SelectNone(editor().objects())); }

void TMenu_Object::BitBtn4Click() {
  SelectionDone(SelectInvert(editor().maps(), editor().objects(), ReadViewControls()));
}

void TMenu_Object::ObjViewMouseDown(int x, int y) {
  // With "Face" down, a press starts a selection box at the pointer instead of picking one face.
  if (Control<QToolButton>("SpeedButton15")->isChecked()) {
    box_drag_ = true;
    box_x1_ = x;
    box_y1_ = y;
    return;
  }
  SelectionDone(FacePick(editor().maps(), editor().objects(), ReadViewControls(), x, y));
}

void TMenu_Object::ObjViewMouseMove(int x, int y) {
  // The rubber band is drawn only while a box drag is under way.
  if (box_drag_) DrawRubberBand(editor().objects(), box_x1_, box_y1_, x, y);
}

void TMenu_Object::ObjViewMouseUp(int x, int y) {
  if (!box_drag_) return;
  box_drag_ = false;
  // Each box needs a new press of "Face".
  Control<QToolButton>("SpeedButton15")->setChecked(false);
  SelectionDone(BoxSelect(editor().maps(), editor().objects(), box_x1_, box_y1_, x, y));
}

void TMenu_Object::SwatchRefresh() {
  const object_lib& o = editor().objects();
  const char* swatches[] = {"Shape1", "Shape2", "Shape3"};
  for (int k = 0; k < 3; ++k) {
    const RGB& c = o.paint_colours[k];
    // Each swatch shows its paint colour as a style-sheet background.
    Control<QWidget>(swatches[k])
        ->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3);").arg(c.r).arg(c.g).arg(c.b));
  }
}

void TMenu_Object::RampBoxPaint() {
  // Row i shows ramp entry 4 × i, 70 pixels wide.
  QImage box(74, 65, QImage::Format_RGB888);
  box.fill(palette().color(QPalette::Window));
  const object_lib& o = editor().objects();
  // The 64 rows use ramp entries 0, 4, … 252; the box's last row and its 4 rightmost columns stay
  // the window colour.
  for (int i = 0; i < 64; ++i) {
    const RGB& c = o.colour_ramp[4 * i];
    for (int x = 0; x < 70; ++x) box.setPixel(x, i, qRgb(c.r, c.g, c.b));
  }
  Control<QLabel>("PaintBox1")->setPixmap(QPixmap::fromImage(box));
}

}  // namespace kyr::ui
