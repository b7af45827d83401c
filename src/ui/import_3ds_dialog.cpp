#include "ui/import_3ds_dialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <atomic>

#include "import/ase_import.h"
#include "import/converter_extent.h"
#include "import/import_3ds.h"
#include "io/install_paths.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/import_progress.h"

namespace kyr::ui {
namespace {

constexpr const char* kScaleButtons[5] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                          "SpeedButton5"};

// Reading a small file takes the converter a fraction of a second; one that takes longer than
// this is stopped, and the reason shown.
constexpr int kMeasureTimeoutMs = 30000;

}  // namespace

// One run of the converter's size report on the worker thread. The worker writes the result; the
// dialog reads it after joining the worker.
struct TForm8::Measurement {
  QString path;
  std::string converter;
  std::atomic<bool> stop{false};
  bool ok = false;
  ConverterExtent extent;
  std::string error;
};

TForm8::TForm8(Editor& editor)
    : FileDialog(editor, "TForm8", QStringLiteral("Load 3DS file"), QSize(321, 262), FileKind::Meshes) {
  InstallChooser(this, {QStringLiteral("*.3ds"), QRect(8, 8, 150, 22), QRect(8, 34, 150, 90),
                        QRect(164, 8, 149, 116), QRect(8, 184, 150, 74), QRect(8, 128, 236, 22),
                        QRect(248, 128, 65, 22)});
  QHash<int, QButtonGroup*> groups;
  BuildControls(this,
                {
                    {"Label1", Ctl::Label, "Label1", nullptr, 164, 184, 149, 14, kHidden},
                    // How large the picked file's mesh comes out at the chosen scale.
                    {"Label_Size", Ctl::Label, "", nullptr, 164, 182, 149, 40},
                    // The same scales as the ASE dialog, applied by the converter before it rounds.
                    {"SpeedButton1", Ctl::SpeedRadio, "x 100", nullptr, 8, 156, 57, 22, kNone, 1},
                    {"SpeedButton2", Ctl::SpeedRadio, "x 10", nullptr, 69, 156, 57, 22, kNone, 1},
                    {"SpeedButton3", Ctl::SpeedRadio, "x 1", nullptr, 130, 156, 57, 22, kDown, 1},
                    {"SpeedButton4", Ctl::SpeedRadio, "x 0.1", nullptr, 191, 156, 57, 22, kNone, 1},
                    {"SpeedButton5", Ctl::SpeedRadio, "x 0.01", nullptr, 252, 156, 61, 22, kNone, 1},
                    {"BitBtn1", Ctl::BitBtn, "Ok", nullptr, 164, 226, 46, 26, kDisabled},
                    {"BitBtn3", Ctl::BitBtn, "Cancel", nullptr, 213, 226, 50, 26},
                    {"BitBtn2", Ctl::BitBtn, "None", nullptr, 266, 226, 47, 26},
                },
                &groups);
  Control<QLabel>("Label_Size")->setWordWrap(true);
  Control<QLabel>("Label_Size")->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (int i = 0; i < 5; ++i)
    connect(Control<QToolButton>(kScaleButtons[i]), &QToolButton::clicked, this, [this, i] {
      scale_ = kAseScales[i];
      ShowExtent();
    });
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(chooser(), &FileChooser::fileSelectionChanged, this, [this](const QString& path) {
    Control<QWidget>("BitBtn1")->setEnabled(!path.isEmpty());
    if (path.isEmpty()) Measure(QString());
  });
  // Every pick is measured, also a file picked again (it may have changed on the disk).
  connect(chooser(), &FileChooser::fileClicked, this, [this](const QString& path) { Measure(path); });
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm8::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm8::BitBtn3Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn1"); }, [this] { return Control<QPushButton>("BitBtn3"); });
  CentreOnScreen();
}

TForm8::~TForm8() { StopMeasuring(); }

void TForm8::Open() { ShowModalDialog(); }

std::string TForm8::ConverterToRun() const {
  if (!converter_.isEmpty()) return converter_.toStdString();
  const object_lib& objects = editor().objects();
  const std::string found =
      FindConverter(ConverterFolders(objects.start_directory, QCoreApplication::applicationDirPath().toStdString()));
  return found.empty() ? ConverterPath(objects) : found;
}

void TForm8::Measure(const QString& path) {
  wanted_ = path;
  measured_ = false;
  ShowError(QString());
  Control<QLabel>("Label_Size")->setText(path.isEmpty() ? QString() : QStringLiteral("measuring the size..."));
  if (running_) {
    running_->stop = true;  // its end starts the wanted one
    return;
  }
  if (!path.isEmpty()) StartMeasuring();
}

void TForm8::StartMeasuring() {
  auto m = std::make_shared<Measurement>();
  m->path = wanted_;
  m->converter = ConverterToRun();
  running_ = m;
  worker_ = std::thread([this, m] {
    ConverterRunOptions options;
    options.timeout_ms = kMeasureTimeoutMs;
    options.keep_waiting = [&m] { return !m->stop.load(); };
    m->ok = Measure3dsFile(m->converter, m->path.toStdString(), options, m->extent, m->error);
    QMetaObject::invokeMethod(this, [this, m] { MeasuringEnded(m); }, Qt::QueuedConnection);
  });
}

void TForm8::MeasuringEnded(const std::shared_ptr<Measurement>& ended) {
  if (ended != running_) return;  // stopped, its result dropped (or delivered already)
  if (worker_.joinable()) worker_.join();
  running_.reset();
  if (ended->stop || ended->path != wanted_) {
    if (!wanted_.isEmpty()) StartMeasuring();
    return;
  }
  converter_folder_ = QFileInfo(QString::fromStdString(ended->converter)).absolutePath();
  measured_ = ended->ok;
  extent_ = ended->extent;
  std::string error = ended->error;
  // A mesh over an object's limits shows its size and, as the import would, the reason.
  if (measured_) ConvertedMeshFitsObject(extent_.vertices, extent_.faces, ended->path.toStdString(), error);
  ShowExtent();
  ShowError(QString::fromStdString(error));
}

void TForm8::FinishMeasuring() {
  while (running_) {
    const std::shared_ptr<Measurement> m = running_;
    if (worker_.joinable()) worker_.join();
    MeasuringEnded(m);
  }
}

void TForm8::StopMeasuring() {
  if (!running_) return;
  running_->stop = true;
  worker_.join();
  running_.reset();
  if (!measured_) Control<QLabel>("Label_Size")->clear();  // no longer "measuring"
}

void TForm8::ShowExtent() {
  Control<QLabel>("Label_Size")->setText(
      measured_ ? QString::fromStdString(ExtentText(Imported3dsExtent(extent_, scale_), scale_)) : QString());
}

void TForm8::showEvent(QShowEvent* event) {
  FileDialog::showEvent(event);
  // The pick kept from the last opening is measured again: the file may have changed.
  const QString pick = chooser()->selectedFilePath();
  if (!pick.isEmpty()) Measure(pick);
}

void TForm8::hideEvent(QHideEvent* event) {
  FileDialog::hideEvent(event);
  if (event->spontaneous()) return;  // minimised by the window manager, not closed
  StopMeasuring();
}

void TForm8::BitBtn1Click() {
  Editor& ed = editor();
  const QString path = chooser()->selectedFilePath();
  if (path.isEmpty()) {
    ShowError(QStringLiteral("Pick a 3DS file in the list."));
    return;
  }
  // The mesh's size is known only after the conversion: any other frame with data may be emptied.
  const object_lib& objects = ed.objects();
  const int o = objects.current_object;
  if (!ConfirmEmptyingFrames(this, FramesEmptiedByImport(objects, o, objects.current_frame[o], -1),
                             QStringLiteral("data that is emptied if the 3DS mesh has another number of vertices")))
    return;
  StopMeasuring();  // the converter runs once at a time
  Import3dsOptions options;
  options.converter = ConverterToRun();
  options.run.scale = scale_;
  TForm11* progress = ed.importProgress;
  progress->Start();
  options.progress = [progress](const ImportProgress& p) { progress->Show(p); };
  // The windows stay alive while the converter runs; it is stopped after two minutes.
  options.run.keep_waiting = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  };
  ImportReport report;
  std::string error;
  const int f = objects.current_frame[o];
  const bool ok = ed.hub()->Record(Scope::Object(o), ImportStepName(o, f), [&] {
    return Import3dsIntoCurrentFrame(path.toStdString(), ed.objects(), options, report, error);
  });
  progress->hide();
  converter_folder_ = QFileInfo(QString::fromStdString(options.converter)).absolutePath();
  if (!ok) {
    ShowError(QString::fromStdString(error));
    return;
  }
  ShowError(QString());
  CloseDialog();
  emit ed.hub()->frameGeometryChanged(o, f);
}

void TForm8::BitBtn3Click() { CloseDialog(); }

QStringList TForm8::ShownFolders() const {
  // The converter's messages start with its path: its name says enough (the tooltip has it all).
  QStringList folders = FileDialog::ShownFolders();
  if (!converter_folder_.isEmpty()) folders << converter_folder_;
  return folders;
}

}  // namespace kyr::ui
