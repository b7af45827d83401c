#include "ui/ase_dialog.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/change_hub.h"

namespace kyr::ui {
namespace {

constexpr const char* kScaleButtons[5] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                          "SpeedButton5"};

}  // namespace

TForm16::TForm16(Editor& editor)
    : FileDialog(editor, "TForm16", QStringLiteral("Load .ASE file"), QSize(321, 262)),
      notebook_(new QStackedWidget(this)) {
  notebook_->setObjectName(QStringLiteral("Notebook1"));
  notebook_->setGeometry(0, 0, 321, 262);
  auto* load = new QWidget(notebook_);
  load->setObjectName(QStringLiteral("load"));
  auto* import = new QWidget(notebook_);
  import->setObjectName(QStringLiteral("import"));
  notebook_->addWidget(load);
  notebook_->addWidget(import);

  InstallChooser(load, {QStringLiteral("*.ase"), QRect(8, 8, 150, 22), QRect(8, 34, 150, 180),
                        QRect(164, 8, 149, 206), QRect(8, 216, 150, 44)});
  BuildControls(load, {
                          {"BitBtn2", Ctl::BitBtn, "Open", nullptr, 164, 226, 72, 26},
                          {"BitBtn1", Ctl::BitBtn, "Cancel", nullptr, 241, 226, 72, 26},
                      });
  QHash<int, QButtonGroup*> groups;
  BuildControls(import,
                {
                    {"Label2", Ctl::Label, "Name", nullptr, 10, 6, 70, 14},
                    {"Label3", Ctl::Label, "Vertex", nullptr, 96, 6, 60, 14},
                    {"Label4", Ctl::Label, "Faces", nullptr, 160, 6, 60, 14},
                    {"ListBox1", Ctl::List, "", nullptr, 8, 22, 240, 170},
                    {"Label6", Ctl::Label, "object:", nullptr, 8, 198, 44, 14},
                    {"Label7", Ctl::Label, "0", nullptr, 54, 198, 40, 14},
                    {"Label1", Ctl::Label, "0", nullptr, 100, 198, 60, 14},
                    {"SpeedButton1", Ctl::SpeedRadio, "x 100", nullptr, 254, 22, 60, 22, kNone, 1},
                    {"SpeedButton2", Ctl::SpeedRadio, "x 10", nullptr, 254, 46, 60, 22, kNone, 1},
                    {"SpeedButton3", Ctl::SpeedRadio, "x 1", nullptr, 254, 70, 60, 22, kDown, 1},
                    {"SpeedButton4", Ctl::SpeedRadio, "x 0.1", nullptr, 254, 94, 60, 22, kNone, 1},
                    {"SpeedButton5", Ctl::SpeedRadio, "x 0.01", nullptr, 254, 118, 60, 22, kNone, 1},
                    {"Label_ImportError", Ctl::ErrorLabel, "", nullptr, 8, 214, 160, 44},
                    {"Button1", Ctl::BitBtn, "Cancel", nullptr, 170, 226, 70, 26},
                    {"BitBtn3", Ctl::BitBtn, "Import", nullptr, 244, 226, 70, 26, kDisabled},
                },
                &groups);
  auto* list = Control<QListWidget>("ListBox1");
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setFixedPitch(true);
  list->setFont(courier);

  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TForm16::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm16::CancelClick);
  connect(Control<QPushButton>("Button1"), &QPushButton::clicked, this, &TForm16::CancelClick);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm16::BitBtn3Click);
  connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { ListBox1Click(); });
  for (int i = 0; i < 5; ++i)
    connect(Control<QToolButton>(kScaleButtons[i]), &QToolButton::clicked, this, [this, i] { scale_ = kAseScales[i]; });
  CentreOnScreen();
}

void TForm16::Open() {
  notebook_->setCurrentIndex(0);
  ShowModalDialog();
}

void TForm16::ShowImportError(const QString& text) { ShowErrorText(Control<QLabel>("Label_ImportError"), text); }

void TForm16::BitBtn2Click() {
  const QString path = chooser()->selectedFilePath();
  if (path.isEmpty()) {
    ShowError(QStringLiteral("Pick an ASE file in the list."));
    return;
  }
  std::string error;
  if (!ScanAseFile(path.toStdString(), scan_, error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  ShowError(QString());
  ShowImportError(QString());
  auto* list = Control<QListWidget>("ListBox1");
  list->clear();
  for (const std::string& line : scan_.list_lines) list->addItem(QString::fromStdString(line));
  Control<QLabel>("Label7")->setText(QString::number(scan_.entries.size()));
  Control<QLabel>("Label1")->setText(QString::number(scan_.FirstLineLabel()));
  scale_ = 1.0;
  Control<QToolButton>("SpeedButton3")->setChecked(true);
  notebook_->setCurrentIndex(1);
}

void TForm16::ListBox1Click() {
  Control<QLabel>("Label7")->setText(QString::number(Control<QListWidget>("ListBox1")->selectedItems().size()));
  Control<QWidget>("BitBtn3")->setEnabled(true);
}

void TForm16::BitBtn3Click() {
  auto* list = Control<QListWidget>("ListBox1");
  std::vector<int> picked;
  for (int row = 0; row < list->count(); ++row) {
    if (!list->item(row)->isSelected()) continue;
    picked.push_back(row);
  }
  object_lib& objects = editor().objects();
  const int o = objects.current_object;
  const int f = objects.current_frame[o];
  // Frames holding another number of vertices cannot stay with the new mesh: ask first.
  if (!ConfirmEmptyingFrames(this, FramesEmptiedByImport(objects, o, f, PickedVertexCount(scan_, picked)),
                             QStringLiteral("hold another number of vertices and will be emptied")))
    return;
  ImportReport report;
  std::string error;
  if (!ImportAseIntoCurrentFrame(scan_, picked, scale_, objects, report, error)) {
    ShowImportError(QString::fromStdString(error));
    return;
  }
  ShowImportError(QString());
  editor().SetFiveWindowsEnabled(true);
  list->clear();
  Control<QLabel>("Label1")->setText(QString::number(report.vertex_count));
  hide();
  editor().hub()->Edited(true);
  emit editor().hub()->frameGeometryChanged(o, f);
}

void TForm16::CancelClick() { CloseDialog(); }

}  // namespace kyr::ui
