#include "ui/import_3ds_dialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "import/ase_import.h"
#include "import/import_3ds.h"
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

}  // namespace

TForm8::TForm8(Editor& editor)
    : FileDialog(editor, "TForm8", QStringLiteral("Load 3DS file"), QSize(321, 262)) {
  InstallChooser(this, {QStringLiteral("*.3ds"), QRect(8, 8, 150, 22), QRect(8, 34, 150, 90),
                        QRect(164, 8, 149, 116), QRect(8, 184, 150, 74), QRect(8, 128, 236, 22),
                        QRect(248, 128, 65, 22)});
  QHash<int, QButtonGroup*> groups;
  BuildControls(this,
                {
                    {"Label1", Ctl::Label, "Label1", nullptr, 164, 184, 149, 14, kHidden},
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
  for (int i = 0; i < 5; ++i)
    connect(Control<QToolButton>(kScaleButtons[i]), &QToolButton::clicked, this, [this, i] { scale_ = kAseScales[i]; });
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(chooser(), &FileChooser::fileSelectionChanged, this, [this](const QString& path) {
    Control<QWidget>("BitBtn1")->setEnabled(!path.isEmpty());
  });
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm8::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm8::BitBtn3Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn1"); }, [this] { return Control<QPushButton>("BitBtn3"); });
  CentreOnScreen();
}

void TForm8::Open() { ShowModalDialog(); }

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
  Import3dsOptions options;
  options.converter = converter_.isEmpty()
                          ? FindConverter({ed.objects().start_directory,
                                           QCoreApplication::applicationDirPath().toStdString()})
                          : converter_.toStdString();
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
  converter_folder_ = options.converter.empty() ? QString()
                                                : QFileInfo(QString::fromStdString(options.converter)).absolutePath();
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
