/*
 * Builds the information window: a tab widget with a "Project" page of caption and value pairs
 * plus a name field, and a "KYR" page with two pictures and the version line. Each time the window
 * is shown, tableEnter recomputes the project's figures from the editor's maps and objects and
 * writes them in. Typing in the name field renames the project through the change hub. The
 * constructor widens the caption column to the widest caption, so values never cover captions.
 */
#include "ui/info_window.h"

#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "edit/objects.h"
#include "project/project_info.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/icons.h"

namespace kyr::ui {
namespace {

// The Project page's caption labels, measured to size the caption column; each name must be a
// label built below, since the findChild result is dereferenced without a check.
constexpr const char* kCaptions[] = {"Label_Name", "Label15", "Label17", "Label20",
                                     "Label24",    "Label26", "Label28", "Label30"};

}  // namespace

TForm19::TForm19(Editor& editor)
    : KyrForm(editor, "TForm19", QStringLiteral("KYR information"), QSize(433, 357), FormFrame::Dialog) {
  auto* table = new QTabWidget(this);
  table->setObjectName(QStringLiteral("table"));
  table->setGeometry(8, 8, 417, 305);
  auto* project = new QWidget;
  project->setObjectName(QStringLiteral("Project"));
  auto* about = new QWidget;
  about->setObjectName(QStringLiteral("KYR"));
  table->addTab(project, QStringLiteral("Project"));
  table->addTab(about, QStringLiteral("KYR"));
  BuildControls(project, {
                             {"Label_Name", Ctl::Label, "Name :", nullptr, 16, 16, 140, 20},
                             {"Edit3", Ctl::Edit, "", nullptr, 160, 14, 200, 22},
                             {"Label15", Ctl::Label, "Texture number :", nullptr, 16, 50, 140, 20},
                             {"Label16", Ctl::Label, "0", nullptr, 160, 50, 200, 20},
                             {"Label17", Ctl::Label, "Object number :", nullptr, 16, 76, 140, 20},
                             {"Label18", Ctl::Label, "0", nullptr, 160, 76, 200, 20},
                             {"Label20", Ctl::Label, "Texture size :", nullptr, 16, 110, 140, 20},
                             {"Label19", Ctl::Label, "0", nullptr, 160, 110, 200, 20},
                             {"Label24", Ctl::Label, "Texture description :", nullptr, 16, 136, 140, 20},
                             {"Label21", Ctl::Label, "0", nullptr, 160, 136, 200, 20},
                             {"Label26", Ctl::Label, "Object size :", nullptr, 16, 162, 140, 20},
                             {"Label23", Ctl::Label, "0", nullptr, 160, 162, 200, 20},
                             {"Label28", Ctl::Label, "Object description :", nullptr, 16, 188, 140, 20},
                             {"Label25", Ctl::Label, "0", nullptr, 160, 188, 200, 20},
                             {"Label30", Ctl::Label, "File size :", nullptr, 16, 222, 140, 20},
                             {"Label27", Ctl::Label, "0", nullptr, 160, 222, 200, 20},
                         });
  // The captions' column as wide as the widest caption in the font the window really has.
  int caption_w = 0;
  for (const char* c : kCaptions) caption_w = std::max(caption_w, TextWidth(this, project->findChild<QLabel*>(c)->text()));
  // Every direct child at x 16 is a caption and gets the measured width; every other child is a
  // value, moved 8 pixels right of that column with its width kept; e.g. captions 120 wide put
  // values at x 144.
  for (QWidget* w : project->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QRect r = w->geometry();
    if (r.x() == 16)
      w->setGeometry(16, r.y(), caption_w, r.height());
    else
      w->setGeometry(16 + caption_w + 8, r.y(), r.width(), r.height());
  }
  auto* name = project->findChild<QLineEdit*>(QStringLiteral("Edit3"));
  LimitTyping(name, kProjectNameFieldChars);
  // Every change of the field's text goes to Edit3Change, which records it as a rename.
  connect(name, &QLineEdit::textChanged, this, &TForm19::Edit3Change);

  auto* picture1 = new QLabel(about);
  picture1->setObjectName(QStringLiteral("Image1"));
  picture1->setPixmap(SplashPicture(385, 150));
  picture1->setGeometry(16, 16, 385, 150);
  auto* picture2 = new QLabel(about);
  picture2->setObjectName(QStringLiteral("Image2"));
  picture2->setPixmap(ToolbarIcon(QStringLiteral("View_Obj")).pixmap(48, 48));
  picture2->setGeometry(16, 190, 48, 48);
  auto* version = new QLabel(QStringLiteral("KYR version 0.1b"), about);
  version->setObjectName(QStringLiteral("Label1"));
  version->setGeometry(80, 205, 300, 20);

  // The only button spans the window's width under the tabs and is the default, so Enter presses
  // it.
  BuildControls(this, {{"BitBtn1", Ctl::BitBtn, "OK", nullptr, 8, 322, 417, 28}});
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm19::BitBtn1Click);
  // The window has only "OK": Enter and Esc both close it.
  InstallDialogKeys(this, [this] { return Control<QPushButton>("BitBtn1"); },
                    [this] { return Control<QPushButton>("BitBtn1"); });
  CentreOnScreen();
}

void TForm19::showEvent(QShowEvent* event) {
  // The page control takes the focus whenever the window opens.
  tableEnter();
  // The base class then keeps the window inside the screen's available area.
  KyrForm::showEvent(event);
}

void TForm19::tableEnter() {
  // The figures are computed anew on every call, so the page shows edits made while the window was
  // hidden.
  const ProjectFigures f = ComputeProjectFigures(editor().maps(), editor().objects());
  // Counts are shown as plain decimal numbers with no unit.
  auto count = [this](const char* label, int64_t value) {
    Control<QLabel>(label)->setText(QString::number(value));
  };
  // Sizes carry their unit; the exact count of bytes is in the tooltip.
  auto size = [this](const char* label, int64_t bytes) {
    auto* l = Control<QLabel>(label);
    l->setText(QString::fromStdString(ByteSizeText(bytes)));
    l->setToolTip(QString::fromStdString(ExactByteSizeText(bytes)));
  };
  count("Label16", f.texture_number);
  count("Label18", f.object_number);
  size("Label19", f.texture_size);
  size("Label21", f.texture_description);
  size("Label23", f.object_size);
  size("Label25", f.object_description);
  size("Label27", f.file_bytes);
  // Showing the name is not renaming: the name shows without the padding it was read with (the
  // Project keeps it as read until the user edits it), and a longer name stays whole.
  ShowTextQuietly(Control<QLineEdit>("Edit3"), ShownName(editor().objects().project_name));
}

void TForm19::Edit3Change(const QString& text) {
  // The rename goes through the hub's RecordTyping under the project-name scope; SetProjectName's
  // result is what the hub receives.
  editor().hub()->RecordTyping(Scope::ProjectName(), ProjectNameStepName(),
                               [&] { return SetProjectName(editor().objects(), text.toStdString()); });
}

// "OK" only closes the window and enables the five windows again; a rename was already recorded as
// it was typed.
void TForm19::BitBtn1Click() { CloseDialog(); }

}  // namespace kyr::ui
