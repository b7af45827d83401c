#include "ui/import_3ds_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "import/import_3ds.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/import_progress.h"
#include "ui/change_hub.h"

namespace kyr::ui {

TForm8::TForm8(Editor& editor)
    : FileDialog(editor, "TForm8", QStringLiteral("Load 3DS file"), QSize(321, 262)) {
  InstallChooser(this, {QStringLiteral("*.3ds"), QRect(8, 8, 150, 22), QRect(8, 34, 150, 180),
                        QRect(164, 8, 149, 180), QRect(8, 216, 150, 44)});
  BuildControls(this, {
                          {"Label1", Ctl::Label, "Label1", nullptr, 164, 192, 149, 14, kHidden},
                          {"BitBtn1", Ctl::BitBtn, "Ok", nullptr, 164, 226, 46, 26},
                          {"BitBtn3", Ctl::BitBtn, "Cancel", nullptr, 213, 226, 50, 26},
                          {"BitBtn2", Ctl::BitBtn, "None", nullptr, 266, 226, 47, 26},
                      });
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm8::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm8::BitBtn3Click);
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
                             QStringLiteral("hold data that is emptied if the 3DS mesh has another number of vertices")))
    return;
  Import3dsOptions options;
  options.converter = converter_.isEmpty()
                          ? FindConverter({ed.objects().start_directory,
                                           QCoreApplication::applicationDirPath().toStdString()})
                          : converter_.toStdString();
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
  const bool ok = Import3dsIntoCurrentFrame(path.toStdString(), ed.objects(), options, report, error);
  progress->hide();
  if (!ok) {
    ShowError(QString::fromStdString(error));
    return;
  }
  ShowError(QString());
  CloseDialog();
  ed.hub()->Edited(true);
  emit ed.hub()->frameGeometryChanged(o, objects.current_frame[o]);
}

void TForm8::BitBtn3Click() { CloseDialog(); }

}  // namespace kyr::ui
