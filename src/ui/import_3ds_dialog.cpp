#include "ui/import_3ds_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <atomic>

#include "import/ase_import.h"
#include "import/converter_extent.h"
#include "import/import_3ds.h"
#include "io/install_paths.h"
#include "import/import_mesh.h"
#include "io/message.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/import_progress.h"
#include "ui/mesh_list.h"

namespace kyr::ui {
namespace {

constexpr const char* kScaleButtons[5] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                          "SpeedButton5"};

// Reading a small file takes the converter a fraction of a second; one that takes longer than
// this is stopped, and the reason shown.
constexpr int kMeasureTimeoutMs = 30000;

// The mask while the converter cannot say what it reads.
const QString kFallbackMask = QStringLiteral("*.3ds");

bool SameConversion(const MeshConversion& a, const MeshConversion& b) {
  return a.picks == b.picks && a.texture == b.texture && a.simplify == b.simplify;
}

const QString kEveryFrame = QStringLiteral("Every frame");

}  // namespace

// One run of the converter's size report on the worker thread. The worker writes the result; the
// dialog reads it after joining the worker.
struct TForm8::Measurement {
  QString path;
  MeshConversion conversion;
  std::string converter;
  std::atomic<bool> stop{false};
  bool ok = false;
  ConverterExtent extent;
  std::string error;
};

TForm8::TForm8(Editor& editor)
    : FileDialog(editor, "TForm8", QStringLiteral("Load mesh file"), QSize(561, 262), FileKind::Meshes) {
  InstallChooser(this, {kFallbackMask, QRect(8, 8, 150, 22), QRect(8, 34, 150, 90), QRect(164, 8, 149, 116),
                        QRect(8, 184, 150, 74), QRect(8, 128, 236, 22), QRect(248, 128, 65, 22)});
  QHash<int, QButtonGroup*> groups;
  BuildControls(this,
                {
                    {"Label1", Ctl::Label, "Label1", nullptr, 164, 184, 149, 14, kHidden},
                    // How large the picked meshes come out at the chosen scale.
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
                    // The file's meshes, all picked at first.
                    {"Label2", Ctl::Label, "Name", nullptr, 0, 0, 40, 16},
                    {"Label3", Ctl::Label, "Vertex", nullptr, 40, 0, 60, 16},
                    {"Label4", Ctl::Label, "Faces", nullptr, 100, 0, 60, 16},
                    {"ListBox1", Ctl::List, "", nullptr, 321, 26, 232, 106},
                    {"Label7", Ctl::Label, "", nullptr, 321, 134, 232, 16},
                    {"CheckBox1", Ctl::Check, "Texture coordinates and texture", nullptr, 321, 152, 232, 20, kDown},
                    {"CheckBox2", Ctl::Check, "Simplify to fit", nullptr, 321, 174, 116, 20, kDisabled},
                    // An animated file's frames, into the current frame and those after it.
                    {"CheckBox3", Ctl::Check, "Every frame", nullptr, 440, 174, 113, 20, kDisabled},
                    // The picked meshes' counts, or why they do not fit an object.
                    {"Label_Counts", Ctl::Label, "", nullptr, 321, 196, 232, 60},
                },
                &groups);
  // A check box as wide as its text, so that a click beside it changes nothing.
  for (const auto& [box, room] : {std::pair<const char*, int>{"CheckBox1", 232}, {"CheckBox2", 116}})
    Control<QCheckBox>(box)->resize(std::min(room, Control<QCheckBox>(box)->sizeHint().width()), 20);
  for (const char* wrapped : {"Label_Size", "Label_Counts"}) {
    Control<QLabel>(wrapped)->setWordWrap(true);
    Control<QLabel>(wrapped)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  columns_ = new MeshListColumns(Control<QListWidget>("ListBox1"),
                                 {Control<QLabel>("Label2"), Control<QLabel>("Label3"), Control<QLabel>("Label4")});
  for (int i = 0; i < 5; ++i)
    connect(Control<QToolButton>(kScaleButtons[i]), &QToolButton::clicked, this, [this, i] {
      scale_ = kAseScales[i];
      ShowExtent();
    });
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(chooser(), &FileChooser::fileSelectionChanged, this, [this](const QString& path) {
    if (path.isEmpty()) Measure(QString());
  });
  // Every pick is measured, also a file picked again (it may have changed on the disk).
  connect(chooser(), &FileChooser::fileClicked, this, [this](const QString& path) { Measure(path); });
  connect(Control<QListWidget>("ListBox1"), &QListWidget::itemSelectionChanged, this, &TForm8::PicksChanged);
  // Without texture coordinates vertices join differently: the file is listed again.
  connect(Control<QCheckBox>("CheckBox1"), &QCheckBox::toggled, this, [this] { Measure(path_); });
  connect(Control<QCheckBox>("CheckBox2"), &QCheckBox::toggled, this, &TForm8::PicksChanged);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm8::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm8::BitBtn3Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn1"); }, [this] { return Control<QPushButton>("BitBtn3"); });
  CentreOnScreen();
}

TForm8::~TForm8() { StopMeasuring(); }

void TForm8::Open() {
  ListFormats();
  ShowModalDialog();
}

std::string TForm8::ConverterToRun() const {
  if (!converter_.isEmpty()) return converter_.toStdString();
  const object_lib& objects = editor().objects();
  const std::string found =
      FindConverter(ConverterFolders(objects.start_directory, QCoreApplication::applicationDirPath().toStdString()));
  return found.empty() ? ConverterPath(objects) : found;
}

void TForm8::ListFormats() {
  const QString converter = QString::fromStdString(ConverterToRun());
  if (converter == formats_of_) return;
  ConverterRunOptions options;
  options.timeout_ms = kMeasureTimeoutMs;
  std::vector<std::string> masks;
  std::string error;
  // A converter that cannot say leaves 3DS files listed; it is asked again at the next opening.
  if (!ListConverterFormats(converter.toStdString(), options, masks, error)) {
    chooser()->setMask(kFallbackMask);
    return;
  }
  QStringList joined;
  for (const std::string& m : masks) joined << QString::fromStdString(m);
  chooser()->setMask(joined.join(QLatin1Char(' ')));
  formats_of_ = converter;
}

MeshConversion TForm8::conversion() const {
  MeshConversion c;
  c.scale = scale_;
  c.texture = Control<QCheckBox>("CheckBox1")->isChecked();
  auto* simplify = Control<QCheckBox>("CheckBox2");
  c.simplify = simplify->isEnabled() && simplify->isChecked();
  auto* frames = Control<QCheckBox>("CheckBox3");
  c.all_frames = frames->isEnabled() && frames->isChecked();
  // All lines picked (or no list yet): every mesh, as the converter takes it without picks.
  const std::vector<int> rows = columns_->SelectedRows();
  if (static_cast<int>(rows.size()) != Control<QListWidget>("ListBox1")->count()) c.picks = rows;
  return c;
}

void TForm8::Measure(const QString& path) {
  path_ = path;
  listed_ = false;
  simplified_ = false;
  columns_->Fill({});
  Control<QLabel>("Label7")->clear();
  Control<QLabel>("Label_Counts")->clear();
  ShowError(QString());
  Control<QWidget>("BitBtn1")->setEnabled(!path.isEmpty());
  {
    const QSignalBlocker quiet(Control<QCheckBox>("CheckBox2"));
    Control<QCheckBox>("CheckBox2")->setEnabled(false);
  }
  ShowFrames(1);
  Control<QLabel>("Label_Size")->setText(path.isEmpty() ? QString() : QStringLiteral("measuring the size..."));
  if (path.isEmpty()) {
    wanted_any_ = false;
    if (running_) running_->stop = true;
    return;
  }
  MeshConversion list;
  list.texture = Control<QCheckBox>("CheckBox1")->isChecked();
  Want(list);
}

void TForm8::Want(const MeshConversion& conversion) {
  wanted_ = conversion;
  wanted_any_ = true;
  if (running_) {
    running_->stop = true;  // its end starts the wanted one
    return;
  }
  StartMeasuring();
}

void TForm8::StartMeasuring() {
  auto m = std::make_shared<Measurement>();
  m->path = path_;
  m->conversion = wanted_;
  m->converter = ConverterToRun();
  running_ = m;
  worker_ = std::thread([this, m] {
    ConverterRunOptions options;
    options.timeout_ms = kMeasureTimeoutMs;
    options.keep_waiting = [&m] { return !m->stop.load(); };
    m->ok = MeasureMeshFile(m->converter, m->path.toStdString(), m->conversion, options, m->extent, m->error);
    QMetaObject::invokeMethod(this, [this, m] { MeasuringEnded(m); }, Qt::QueuedConnection);
  });
}

void TForm8::MeasuringEnded(const std::shared_ptr<Measurement>& ended) {
  if (ended != running_) return;  // stopped, its result dropped (or delivered already)
  if (worker_.joinable()) worker_.join();
  running_.reset();
  if (ended->stop || ended->path != path_ || !wanted_any_ || !SameConversion(ended->conversion, wanted_)) {
    if (wanted_any_ && !path_.isEmpty()) StartMeasuring();
    return;
  }
  wanted_any_ = false;
  converter_folder_ = QFileInfo(QString::fromStdString(ended->converter)).absolutePath();
  if (!ended->ok) {
    Control<QLabel>("Label_Size")->clear();
    Control<QLabel>("Label_Counts")->clear();
    ShowError(QString::fromStdString(ended->error));
    return;
  }
  if (!ended->conversion.simplify) {
    listed_ = true;
    list_ = ended->extent;
    std::vector<MeshListRow> rows;
    const std::string file = QFileInfo(path_).fileName().toStdString();
    for (size_t i = 0; i < list_.meshes.size(); ++i)
      rows.push_back({QString::fromStdString(MeshEntryName(list_.meshes[i], i, file)), list_.meshes[i].vertices,
                      list_.meshes[i].faces});
    columns_->Fill(rows);
    ShowFrames(list_.frames);
    Control<QListWidget>("ListBox1")->selectAll();  // every mesh, until the user picks
    PicksChanged();
    return;
  }
  simplified_ = true;
  simplified_extent_ = ended->extent;
  PicksChanged();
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
  wanted_any_ = false;
  if (!listed_) Control<QLabel>("Label_Size")->clear();  // no longer "measuring"
}

void TForm8::PicksChanged() {
  if (!listed_) return;
  const std::vector<int> rows = columns_->SelectedRows();
  auto* counts = Control<QLabel>("Label_Counts");
  auto* simplify = Control<QCheckBox>("CheckBox2");
  Control<QLabel>("Label7")->setText(QStringLiteral("meshes: %1, picked: %2").arg(list_.meshes.size()).arg(rows.size()));
  const ConverterExtent picked = PickedMeshes(list_, rows);
  const int vertices = picked.vertices, faces = picked.faces;
  const bool fits = vertices <= kMaxVertices && faces <= kMaxFaces;
  {
    const QSignalBlocker quiet(simplify);
    simplify->setEnabled(!fits);
  }
  counts_ready_ = false;
  over_limits_.clear();
  if (rows.empty()) {
    counts->setText(QStringLiteral("Pick the meshes to import."));
  } else if (fits) {
    counts->setText(QStringLiteral("%1 vertices, %2 faces").arg(vertices).arg(faces));
    counts_ready_ = true;
  } else if (!simplify->isChecked()) {
    counts->setText(QStringLiteral("%1 vertices, %2 faces").arg(vertices).arg(faces));
    over_limits_ = QStringLiteral("The picked meshes have %1 vertices and %2 faces; an object holds at most %3 "
                                  "vertices and %4 faces. \"Simplify to fit\" brings them within.")
                       .arg(vertices).arg(faces).arg(kMaxVertices).arg(kMaxFaces);
  } else {
    // The simplification of exactly these picks is shown once it is measured.
    MeshConversion c = conversion();
    c.scale = 1.0;
    if (simplified_ && SameConversion(c, simplified_for_)) {
      counts->setText(QStringLiteral("simplified from %1 vertices and %2 faces to %3 vertices and %4 faces")
                          .arg(vertices).arg(faces).arg(simplified_extent_.vertices).arg(simplified_extent_.faces));
      counts_ready_ = true;
    } else {
      simplified_ = false;
      simplified_for_ = c;
      counts->setText(QStringLiteral("simplifying..."));
      Want(c);
    }
  }
  ShowExtent();
}

void TForm8::ShowFrames(int frames) {
  auto* box = Control<QCheckBox>("CheckBox3");
  box->setEnabled(frames > 1);
  box->setText(frames > 1 ? QStringLiteral("%1 (%2)").arg(kEveryFrame).arg(frames) : kEveryFrame);
  box->resize(std::min(113, box->sizeHint().width()), 20);
}

void TForm8::ShowExtent() {
  auto* size = Control<QLabel>("Label_Size");
  if (!listed_) return;
  const bool simplified =
      simplified_ && Control<QCheckBox>("CheckBox2")->isEnabled() && Control<QCheckBox>("CheckBox2")->isChecked();
  const ConverterExtent picked = simplified ? simplified_extent_ : PickedMeshes(list_, columns_->SelectedRows());
  const MeshExtent extent = Imported3dsExtent(picked, scale_);
  size->setText(QString::fromStdString(ExtentText(extent, scale_)));
  // "Ok" goes ahead only with counts an object holds and coordinates that fit at this scale; the
  // first thing in the way is said whole, under the controls.
  const QString problem = QString::fromStdString(ExtentProblem(extent, picked.vertices, scale_));
  Control<QWidget>("BitBtn1")->setEnabled(counts_ready_ && problem.isEmpty());
  ShowStatement(!problem.isEmpty() ? problem : over_limits_);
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
    ShowError(QStringLiteral("Pick a mesh file in the list."));
    return;
  }
  const object_lib& objects = ed.objects();
  const int o = objects.current_object;
  const int f = objects.current_frame[o];
  const MeshConversion conversion = this->conversion();
  // The vertex count is known when the file was measured; otherwise any other frame with data
  // may be emptied.
  int vertices = -1;
  if (listed_ && conversion.simplify && simplified_) {
    vertices = simplified_extent_.vertices;
  } else if (listed_ && !conversion.simplify) {
    vertices = PickedMeshes(list_, columns_->SelectedRows()).vertices;
  }
  const std::vector<int> affected =
      FramesAffectedByImport(objects, o, f, vertices, conversion.all_frames ? list_.frames : 1);
  if (!ConfirmEmptyingFrames(this, affected,
                             conversion.all_frames
                                 ? QStringLiteral("data that the file's frames replace, or that is emptied if the mesh "
                                                  "has another number of vertices")
                                 : QStringLiteral("data that is emptied if the mesh has another number of vertices")))
    return;
  StopMeasuring();  // the converter runs once at a time
  MeshImportOptions options;
  options.converter = ConverterToRun();
  options.conversion = conversion;
  TForm11* progress = ed.importProgress;
  progress->Start();
  options.progress = [progress](const ImportProgress& p) { progress->Show(p); };
  // The windows stay alive while the converter runs; it is stopped after two minutes.
  options.run.keep_waiting = [] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  };
  converter_folder_ = QFileInfo(QString::fromStdString(options.converter)).absolutePath();
  ConvertedMeshFile converted;
  std::string error;
  std::string reason;
  if (!CheckImportTarget(objects, o, f, reason)) {
    error = Say(path.toStdString(), ": cannot import: ", reason);
  } else if (ConvertMeshFile(path.toStdString(), objects, options, converted, error)) {
    // One step: the object, and the slots its images will take.
    Scope scope = Scope::Object(o) + Scope::NewTexture();
    const int first = ed.maps().texture_count;
    for (int t = first; t < std::min(first + ImagesUsed(converted.texturing), kMaxTextures); ++t)
      scope = scope + Scope::Texture(t);
    ImportReport report;
    MeshTextureReport textures;
    const bool ok = ed.hub()->Record(scope, ImportStepName(o, f), [&] {
      return InstallMeshFile(converted, ed.maps(), ed.objects(), o, f, options, report, textures, error);
    });
    progress->hide();
    if (ok) {
      emit ed.hub()->frameGeometryChanged(o, f);
      if (converted.frames.frames > 1) emit ed.hub()->objectChanged(o);  // its frame table and rate
      if (!textures.new_slots.empty()) emit ed.hub()->documentRestored();  // the new slots in the material menu
      if (textures.missing.empty()) {
        ShowError(QString());
        CloseDialog();
        return;
      }
      // The geometry is in; the dialog stays to say which image is not.
      QString text = QStringLiteral("Imported without its texture: ");
      for (size_t i = 0; i < textures.missing.size(); ++i)
        text += (i ? QStringLiteral("; ") : QString()) + QString::fromStdString(textures.missing[i]);
      ShowError(text);
      return;
    }
  }
  progress->hide();
  ShowError(QString::fromStdString(error));
}

void TForm8::BitBtn3Click() { CloseDialog(); }

QStringList TForm8::ShownFolders() const {
  // The converter's messages start with its path: its name says enough (the tooltip has it all).
  QStringList folders = FileDialog::ShownFolders();
  if (!converter_folder_.isEmpty()) folders << converter_folder_;
  return folders;
}

}  // namespace kyr::ui
