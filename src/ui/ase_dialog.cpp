/*
 * Builds a two-page dialog for importing ASE meshes. On the load page "Open" scans the chosen file
 * into scan_ and switches to the import page, whose list shows one line per mesh entry. Picking
 * lines updates the count, enables "Import" and redraws the scaled extent, with each line's bounds
 * computed once and cached in bounds_ until the next scan or import. "Import" runs as one recorded
 * step on the hub, then clears the list and hides the dialog.
 */
#include "ui/ase_dialog.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QListWidget>
#include <QScrollBar>

#include "import/ase_extent.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/mesh_list.h"

namespace kyr::ui {
namespace {

// Object names of the five scale buttons, in kAseScales order: button i sets scale_ to
// kAseScales[i].
constexpr const char* kScaleButtons[5] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                          "SpeedButton5"};

}  // namespace

TForm16::TForm16(Editor& editor)
    : FileDialog(editor, "TForm16", QStringLiteral("Load .ASE file"), QSize(321, 262), FileKind::Meshes),
      notebook_(new QStackedWidget(this)) {
  notebook_->setObjectName(QStringLiteral("Notebook1"));
  notebook_->setGeometry(0, 0, 321, 262);
  auto* load = new QWidget(notebook_);
  load->setObjectName(QStringLiteral("load"));
  auto* import = new QWidget(notebook_);
  import->setObjectName(QStringLiteral("import"));
  notebook_->addWidget(load);
  notebook_->addWidget(import);

  InstallChooser(load, {QStringLiteral("*.ase"), QRect(8, 8, 150, 22), QRect(8, 34, 150, 150),
                        QRect(164, 8, 149, 176), QRect(8, 216, 150, 42), QRect(8, 190, 236, 22),
                        QRect(248, 190, 65, 22)});
  BuildControls(load, {
                          {"BitBtn2", Ctl::BitBtn, "Open", nullptr, 164, 226, 72, 26, kDisabled},
                          {"BitBtn1", Ctl::BitBtn, "Cancel", nullptr, 241, 226, 72, 26},
                      });
  QHash<int, QButtonGroup*> groups;
  BuildControls(import,
                {
                    {"Label2", Ctl::Label, "Name", nullptr, 0, 0, 40, 16},
                    {"Label3", Ctl::Label, "Vertex", nullptr, 40, 0, 60, 16},
                    {"Label4", Ctl::Label, "Faces", nullptr, 100, 0, 60, 16},
                    {"ListBox1", Ctl::List, "", nullptr, 8, 22, 240, 152},
                    {"Label6", Ctl::Label, "object:", nullptr, 8, 178, 44, 16},
                    {"Label7", Ctl::Label, "0", nullptr, 54, 178, 60, 16},
                    {"Label1", Ctl::Label, "0", nullptr, 130, 178, 60, 16},
                    {"SpeedButton1", Ctl::SpeedRadio, "x 100", nullptr, 254, 22, 60, 22, kNone, 1},
                    {"SpeedButton2", Ctl::SpeedRadio, "x 10", nullptr, 254, 46, 60, 22, kNone, 1},
                    {"SpeedButton3", Ctl::SpeedRadio, "x 1", nullptr, 254, 70, 60, 22, kDown, 1},
                    {"SpeedButton4", Ctl::SpeedRadio, "x 0.1", nullptr, 254, 94, 60, 22, kNone, 1},
                    {"SpeedButton5", Ctl::SpeedRadio, "x 0.01", nullptr, 254, 118, 60, 22, kNone, 1},
                    // How large the picked objects come out at the chosen scale.
                    {"Label_Size", Ctl::Label, "", nullptr, 8, 196, 305, 28},
                    {"Button1", Ctl::BitBtn, "Cancel", nullptr, 170, 228, 70, 26},
                    {"BitBtn3", Ctl::BitBtn, "Import", nullptr, 244, 228, 70, 26, kDisabled},
                },
                &groups);
  MakeReasonLabel(import, "Label_ImportError", QRect(8, 226, 156, 32));
  Control<QLabel>("Label_Size")->setWordWrap(true);
  Control<QLabel>("Label_Size")->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // "object:" as wide as its text, its count right after it.
  auto* caption = Control<QLabel>("Label6");
  const int caption_w = TextWidth(caption, caption->text());
  caption->setGeometry(8, 178, caption_w, 16);
  // The count starts where the caption ends and is narrowed by the same amount, so the two
  // together span 120 pixels from x = 8.
  Control<QLabel>("Label7")->setGeometry(8 + caption_w, 178, 120 - caption_w, 16);

  // The mesh objects in aligned columns under headings that scroll with them.
  auto* list = Control<QListWidget>("ListBox1");
  columns_ = new MeshListColumns(list, {Control<QLabel>("Label2"), Control<QLabel>("Label3"), Control<QLabel>("Label4")});

  Control<QPushButton>("BitBtn2")->setDefault(true);
  Control<QPushButton>("BitBtn3")->setDefault(true);
  connect(chooser(), &FileChooser::fileSelectionChanged, this, [this](const QString& path) {
    // "Open" scans the picked file: without one there is nothing to open.
    Control<QWidget>("BitBtn2")->setEnabled(!path.isEmpty());
  });
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TForm16::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm16::CancelClick);
  connect(Control<QPushButton>("Button1"), &QPushButton::clicked, this, &TForm16::CancelClick);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm16::BitBtn3Click);
  // However lines are picked (mouse, arrows, Shift or Ctrl with either).
  connect(list, &QListWidget::itemSelectionChanged, this, &TForm16::ListBox1Click);
  for (int i = 0; i < 5; ++i)
    connect(Control<QToolButton>(kScaleButtons[i]), &QToolButton::clicked, this, [this, i] {
      // A scale button changes only scale_ and the shown extent; the import reads scale_ when it
      // runs.
      scale_ = kAseScales[i];
      ShowExtent();
    });
  // Both lambdas pick by page index, 0 "load" and 1 "import", so Enter and Esc act on the page
  // showing.
  InstallKeys(
      [this] { return Control<QPushButton>(notebook_->currentIndex() == 0 ? "BitBtn2" : "BitBtn3"); },
      [this] { return Control<QPushButton>(notebook_->currentIndex() == 0 ? "BitBtn1" : "Button1"); });
  CentreOnScreen();
}

void TForm16::Open() {
  // Reopening always starts on the load page, although a successful import hides the dialog with
  // the import page current.
  notebook_->setCurrentIndex(0);
  ShowModalDialog();
}

void TForm16::ShowImportError(const QString& text) {
  ShowReason(Control<QLabel>("Label_ImportError"), text, {QFileInfo(QString::fromStdString(scan_.path)).absolutePath()});
}

void TForm16::BitBtn2Click() {
  const QString path = chooser()->selectedFilePath();
  if (path.isEmpty()) {
    ShowError(QStringLiteral("Pick an ASE file in the list."));
    return;
  }
  std::string error;
  AseScan scan;
  // A failed or empty scan leaves scan_, the list and the page as they were; scan_ is replaced
  // only by a scan with at least one entry.
  if (!ScanAseFile(path.toStdString(), scan, error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  if (scan.entries.empty()) {
    ShowError(path + QStringLiteral(": no mesh object (*GEOMOBJECT with its vertex and face counts) was found in the file"));
    return;
  }
  scan_ = std::move(scan);
  // Cached bounds are keyed by the old scan's line numbers, so they are dropped before the list is
  // refilled.
  bounds_.clear();
  ShowError(QString());
  ShowImportError(QString());
  FillList();
  Control<QWidget>("BitBtn3")->setEnabled(false);
  // Label7 first shows how many mesh objects the file has; ListBox1Click replaces it with the
  // picked count.
  Control<QLabel>("Label7")->setText(QString::number(scan_.entries.size()));
  Control<QLabel>("Label1")->setText(QString::number(scan_.FirstLineLabel()));
  // setChecked does not emit clicked, so scale_ is reset by hand to match the x 1 button.
  scale_ = 1.0;
  Control<QToolButton>("SpeedButton3")->setChecked(true);
  ShowExtent();
  notebook_->setCurrentIndex(1);
  Control<QListWidget>("ListBox1")->setFocus();
}

void TForm16::FillList() {
  std::vector<MeshListRow> rows;
  for (const AseEntry& e : scan_.entries) rows.push_back({QString::fromStdString(e.name), e.vertex_count, e.face_count});
  columns_->Fill(rows);
}

std::vector<int> TForm16::PickedLines() const { return columns_->SelectedRows(); }

void TForm16::ListBox1Click() {
  const size_t picked = PickedLines().size();
  Control<QLabel>("Label7")->setText(QString::number(picked));
  // Without a picked mesh there is nothing to import (an import of none would empty the frame).
  Control<QWidget>("BitBtn3")->setEnabled(picked > 0);
  ShowExtent();
}

void TForm16::ShowExtent() {
  std::vector<AseBounds> picked;
  for (int line : PickedLines()) {
    auto at = bounds_.find(line);
    if (at == bounds_.end()) at = bounds_.emplace(line, AseEntryBounds(scan_, static_cast<size_t>(line))).first;
    picked.push_back(at->second);
  }
  Control<QLabel>("Label_Size")->setText(QString::fromStdString(ExtentText(ScaledExtent(picked, scale_), scale_)));
}

void TForm16::BitBtn3Click() {
  const std::vector<int> picked = PickedLines();
  if (picked.empty()) return;
  object_lib& objects = editor().objects();
  const int o = objects.current_object;
  // The import goes into the current frame of the current object as they stand at the click.
  const int f = objects.current_frame[o];
  // Frames holding another number of vertices cannot stay with the new mesh: ask first.
  if (!ConfirmEmptyingFrames(this, FramesEmptiedByImport(objects, o, f, PickedVertexCount(scan_, picked)),
                             QStringLiteral("another number of vertices and will be emptied")))
    return;
  ImportReport report;
  std::string error;
  // The import runs inside the hub's Record under the object's scope, named after object and
  // frame, and imported takes the import's success from Record's return.
  const bool imported = editor().hub()->Record(Scope::Object(o), ImportStepName(o, f), [&] {
    return ImportAseIntoCurrentFrame(scan_, picked, scale_, objects, report, error);
  });
  if (!imported) {
    // On failure the dialog stays on the import page with the reason shown and the list and cache
    // kept.
    ShowImportError(QString::fromStdString(error));
    return;
  }
  ShowImportError(QString());
  editor().SetFiveWindowsEnabled(true);
  // The list, cached bounds and extent text are cleared, so a reopened dialog shows no stale
  // lines; scan_ itself is kept.
  columns_->Fill({});
  bounds_.clear();
  Control<QLabel>("Label_Size")->clear();
  Control<QLabel>("Label1")->setText(QString::number(report.vertex_count));
  hide();
  // The change is announced after hide(), using the object and frame read before the import.
  emit editor().hub()->frameGeometryChanged(o, f);
}

void TForm16::CancelClick() { CloseDialog(); }

}  // namespace kyr::ui
