#include "ui/editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <cstdio>

#include "project/project_file.h"
#include "ui/ase_dialog.h"
#include "ui/bitmap_dialog.h"
#include "ui/change_hub.h"
#include "ui/colour_dialog.h"
#include "ui/dialog_support.h"
#include "ui/export_dialog.h"
#include "ui/file_dialog.h"
#include "ui/gradient_editor.h"
#include "ui/import_3ds_dialog.h"
#include "ui/import_progress.h"
#include "ui/info_window.h"
#include "ui/insert_frames_dialog.h"
#include "ui/load_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/recovery_keeper.h"
#include "ui/recovery_question.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui/tool_settings.h"

namespace kyr::ui {

namespace {
template <typename T>
T* Make(Editor& editor, std::vector<std::unique_ptr<QWidget>>& owned) {
  auto form = std::make_unique<T>(editor);
  T* raw = form.get();
  owned.push_back(std::move(form));
  return raw;
}
}  // namespace

Editor::Editor(const EditorOptions& options) : options_(options), hub_(std::make_unique<ChangeHub>(*project_.maps, *project_.objects)) {
  // The toolbar comes first: its creation initialises the Project for every later window.
  main = Make<TMain>(*this, owned_);
  // The colours the user last kept, before any window shows them.
  ToolSettings(options_.settings_file).Load(objects());
  menuMap = Make<TMenu_Map>(*this, owned_);
  menuObject = Make<TMenu_Object>(*this, owned_);
  mapRender = Make<TMap_Render>(*this, owned_);
  bitmapDialog = Make<TForm5>(*this, owned_);
  objRender = Make<TObj_Render>(*this, owned_);
  import3dsDialog = Make<TForm8>(*this, owned_);
  insertFrames = Make<TForm9>(*this, owned_);
  importProgress = Make<TForm11>(*this, owned_);
  gradientEditor = Make<Tgrad>(*this, owned_);
  colourDialog = Make<TForm14>(*this, owned_);
  splash = Make<TForm15>(*this, owned_);
  aseDialog = Make<TForm16>(*this, owned_);
  loadProject = Make<Tl_pro>(*this, owned_);
  saveProject = Make<Ts_pro>(*this, owned_);
  infoWindow = Make<TForm19>(*this, owned_);
  exportDialog = Make<TExport>(*this, owned_);
  keeper_ = std::make_unique<RecoveryKeeper>(
      *this, options.recovery_folder.isEmpty() ? UserRecoveryFolder() : options.recovery_folder.toStdString(),
      RecoveryDelay(options.recovery_delay_ms));
  ConnectChangeRoute();
  // As the event loop starts, the main window (or the classic toolbar) is shown: disabled, under
  // the splash.
  workspace_ = std::make_unique<Workspace>(*this);
  workspace_->Start(options.hosting);
}

Editor::~Editor() {
  // The keeper looks at the document's modified flag as it goes.
  keeper_.reset();
  // The panels leave the main window before it goes.
  workspace_.reset();
  // Windows go before the Project whose surfaces point at their presentation widgets.
  objects().object_view = DisplaySurface{};
  maps().material_view = DisplaySurface{};
  while (!owned_.empty()) owned_.pop_back();
}

void Editor::ConnectChangeRoute() {
  ChangeHub* h = hub_.get();
  // A project read refreshes the material menu first, then the object menu.
  QObject::connect(h, &ChangeHub::projectReplaced, menuMap, &TMenu_Map::OnProjectReplaced);
  QObject::connect(h, &ChangeHub::projectReplaced, menuObject, &TMenu_Object::OnProjectReplaced);
  QObject::connect(h, &ChangeHub::objectCountChanged, menuObject, &TMenu_Object::OnObjectCountChanged);
  QObject::connect(h, &ChangeHub::objectChanged, menuObject, &TMenu_Object::OnObjectChanged);
  QObject::connect(h, &ChangeHub::frameGeometryChanged, menuObject, &TMenu_Object::OnFrameGeometryChanged);
  QObject::connect(h, &ChangeHub::textureChanged, menuMap, &TMenu_Map::OnTextureChanged);
  QObject::connect(h, &ChangeHub::textureChanged, menuObject, &TMenu_Object::OnTextureChanged);
  QObject::connect(h, &ChangeHub::currentTextureChanged, menuObject, &TMenu_Object::OnCurrentTextureChanged);
  QObject::connect(h, &ChangeHub::materialViewFilled, mapRender, &TMap_Render::HideHandles);
  QObject::connect(h, &ChangeHub::materialViewPresented, mapRender, &TMap_Render::OnPresented);
  QObject::connect(h, &ChangeHub::materialHandlesWanted, mapRender, &TMap_Render::PlaceHandles);
  // "Adjust": the material view learns it is on, then the texture menu shows the face's slot.
  QObject::connect(h, &ChangeHub::adjustChanged, mapRender, &TMap_Render::OnAdjustChanged);
  QObject::connect(h, &ChangeHub::adjustChanged, menuMap, &TMenu_Map::OnAdjustChanged);
  // A released handle: the texture menu shows the slot again, then the object view renders.
  QObject::connect(h, &ChangeHub::materialHandleReleased, menuMap, &TMenu_Map::OnHandleReleased);
  QObject::connect(h, &ChangeHub::materialHandleReleased, menuObject, &TMenu_Object::Render);
  QObject::connect(h, &ChangeHub::objectMenuOpened, saveProject, &Ts_pro::ResetProgress);
  QObject::connect(h, &ChangeHub::saveFinished, main, &TMain::OnSaveFinished);
  QObject::connect(h, &ChangeHub::undoStackChanged, main, &TMain::OnUndoStackChanged);
  QObject::connect(h, &ChangeHub::undoStepsDropped, main, &TMain::OnUndoStepsDropped);
  // After an undo or redo the material menu shows its slot, then the object menu its object.
  QObject::connect(h, &ChangeHub::documentRestored, menuMap, &TMenu_Map::OnDocumentRestored);
  QObject::connect(h, &ChangeHub::documentRestored, menuObject, &TMenu_Object::OnDocumentRestored);
  // The object view's mouse selects faces through the object menu, which holds the view controls.
  QObject::connect(objRender, &TObj_Render::planeMouseDown, menuObject, &TMenu_Object::ObjViewMouseDown);
  QObject::connect(objRender, &TObj_Render::planeMouseMove, menuObject, &TMenu_Object::ObjViewMouseMove);
  QObject::connect(objRender, &TObj_Render::planeMouseUp, menuObject, &TMenu_Object::ObjViewMouseUp);
  // Its turning, moving and zooming too: the view page's scroll bars follow every move.
  QObject::connect(objRender, &TObj_Render::viewDragStarted, menuObject, &TMenu_Object::ObjViewDragStarted);
  QObject::connect(objRender, &TObj_Render::viewDrag, menuObject, &TMenu_Object::ObjViewDrag);
  QObject::connect(objRender, &TObj_Render::viewWheel, menuObject, &TMenu_Object::ObjViewWheel);
  QObject::connect(objRender, &TObj_Render::viewKey, menuObject, &TMenu_Object::ObjViewKey);
  QObject::connect(objRender, &TObj_Render::pictureResized, menuObject, &TMenu_Object::OnPictureResized);
  QObject::connect(objRender, &TObj_Render::aidsChanged, menuObject, [this] {
    if (objRender->isVisible()) menuObject->Render();
  });
  // Its menu's mapping tools are the object menu's edits of the selected faces.
  auto tool = [this](const char* action, auto handler) {
    QObject::connect(objRender->mappingMenu()->findChild<QAction*>(QString::fromLatin1(action)), &QAction::triggered,
                     menuObject, handler);
  };
  tool("MenuBoxMapping", [this] { menuObject->BoxMappingClick(); });
  tool("MenuRotateClockwise", [this] { menuObject->RotateMappingClick(true); });
  tool("MenuRotateCounterClockwise", [this] { menuObject->RotateMappingClick(false); });
  tool("MenuMirrorU", [this] { menuObject->MirrorMappingClick(true); });
  tool("MenuMirrorV", [this] { menuObject->MirrorMappingClick(false); });
  tool("MenuCopyMapping", [this] { menuObject->CopyMappingClick(); });
  // A preview closed through its frame: its menu puts "Close" down, and the buttons that show it
  // bring it back.
  QObject::connect(objRender, &KyrForm::closedByBox, menuObject, &TMenu_Object::OnObjectViewClosed);
  QObject::connect(mapRender, &KyrForm::closedByBox, menuMap, &TMenu_Map::OnMaterialViewClosed);
  QObject::connect(h, &ChangeHub::paintColoursChanged, menuObject, &TMenu_Object::SwatchRefresh);
  QObject::connect(h, &ChangeHub::gradientChanged, menuObject, &TMenu_Object::RampBoxPaint);
  // Colours and keys kept with "OK" are remembered for the next run.
  QObject::connect(h, &ChangeHub::paintColoursChanged, h,
                   [this] { ToolSettings(options_.settings_file).SavePaintColours(objects()); });
  QObject::connect(h, &ChangeHub::gradientChanged, h,
                   [this] { ToolSettings(options_.settings_file).SaveGradientKeys(objects()); });
  // The recovery copy follows every change, the modified flag and Quit.
  RecoveryKeeper* k = keeper_.get();
  QObject::connect(h, &ChangeHub::undoStackChanged, k, &RecoveryKeeper::OnUndoStackChanged);
  QObject::connect(h, &ChangeHub::modifiedChanged, k, &RecoveryKeeper::OnModifiedChanged);
  QObject::connect(h, &ChangeHub::leaving, k, &RecoveryKeeper::OnLeaving);
}

bool Editor::ReadProject(const QString& path, std::string& error) {
  const std::string file = path.toStdString();
  const bool read = hub_->Record(Scope::Document(), ReadProjectStepName(file),
                                 [&] { return ReadProjectFile(file, maps(), objects(), error); });
  if (!read) return false;
  RememberProjectFile(*this, path);
  hub_->MarkClean();
  emit hub_->projectReplaced();
  return true;
}

void Editor::OpenAtStart(const QString& path) {
  start_path_ = path;
  stale_ = keeper_->store().FindStale();
  if (stale_.empty()) {
    OpenStartProject(false);
    return;
  }
  // Asked once the user has pressed "Continue" and the toolbar is usable; the project named at
  // start is read after the answers.
  auto* go = splash->findChild<QAbstractButton*>(QStringLiteral("Button1"));
  QObject::connect(go, &QAbstractButton::clicked, main, [this] { AskAboutNextCopy(); }, Qt::SingleShotConnection);
}

void Editor::AskAboutNextCopy() {
  if (stale_.empty()) {
    OpenStartProject(true);
    return;
  }
  AskAboutRecovery(DialogParent(), stale_.front(), [this](RecoveryAnswer answer) {
    const StaleCopy copy = stale_.front();
    stale_.erase(stale_.begin());
    if (answer == RecoveryAnswer::Recover && RecoverCopy(copy)) {
      // One document is open: the other copies wait for the next start.
      stale_.clear();
      const QString given = QFileInfo(start_path_).absoluteFilePath();
      if (!start_path_.isEmpty() && given != QString::fromStdString(copy.note.project_file)) {
        start_problem_ = QStringLiteral("%1 was not opened: the recovered work of %2 is open.")
                             .arg(start_path_, RecoveredProjectTitle(copy));
        Tell("StartProblem", start_problem_);
      }
      return;
    }
    if (answer == RecoveryAnswer::Discard) {
      std::string error;
      if (!keeper_->store().Discard(copy, error)) Tell("RecoveryProblem", QString::fromStdString(error));
    }
    AskAboutNextCopy();
  });
}

void Editor::OpenStartProject(bool continued) {
  if (start_path_.isEmpty()) return;
  if (RoleOfFile(start_path_) == FileRole::Mesh) {
    // A mesh comes into a new project through the mesh dialog, once the editor takes clicks.
    if (continued) {
      workspace_->ImportMesh(start_path_);
    } else {
      auto* go = splash->findChild<QAbstractButton*>(QStringLiteral("Button1"));
      QObject::connect(go, &QAbstractButton::clicked, main, [this] { workspace_->ImportMesh(start_path_); },
                       Qt::SingleShotConnection);
    }
    return;
  }
  std::string error;
  if (ReadProject(start_path_, error)) return;
  start_problem_ = QString::fromStdString(error);
  if (continued) {
    Tell("StartProblem", start_problem_);
    return;
  }
  std::fprintf(stderr, "kyr: %s\n", error.c_str());
  // The reason is shown once the user has pressed "Continue" and the toolbar is usable.
  auto* go = splash->findChild<QAbstractButton*>(QStringLiteral("Button1"));
  QObject::connect(go, &QAbstractButton::clicked, main, [this] { Tell("StartProblem", start_problem_, false); },
                   Qt::SingleShotConnection);
}

bool Editor::RecoverCopy(const StaleCopy& copy) {
  ProjectFileData data;
  std::string error, kept;
  switch (keeper_->store().Take(copy, data, error, kept)) {
    case RecoveryStore::Taken::kYes:
      break;
    case RecoveryStore::Taken::kDamaged:
      Tell("RecoveryProblem", QStringLiteral("The recovery copy of %1 cannot be read: %2. It is kept as %3.")
                                  .arg(RecoveredProjectTitle(copy), QString::fromStdString(error),
                                       QString::fromStdString(kept)));
      return false;
    case RecoveryStore::Taken::kNo:
      Tell("RecoveryProblem", QStringLiteral("The recovery copy of %1 cannot be opened: %2.")
                                  .arg(RecoveredProjectTitle(copy), QString::fromStdString(error)));
      return false;
  }
  ApplyProjectFile(std::move(data), maps(), objects());
  if (!copy.note.project_file.empty()) RememberProjectFile(*this, QString::fromStdString(copy.note.project_file));
  hub_->NoteReplaced();
  keeper_->CopyIsCurrent();
  emit hub_->projectReplaced();
  return true;
}

void Editor::Tell(const char* name, const QString& text, bool log) { workspace_->Tell(name, text, log); }

SurfaceResult Editor::AttachMaterialView() {
  return CreateDisplaySurface(maps().material_view, mapRender->presentation(), kMaterialViewSize);
}

SurfaceResult Editor::AttachObjectView() {
  const SurfaceResult r = CreateDisplaySurface(objects().object_view, objRender->presentation(), kObjectViewSize);
  // A view of its own size (the main window's centre) keeps its picture's size.
  const object_lib& o = objects();
  if (r == kSurfaceOk && (o.frame_width != kObjectViewSize || o.frame_height != kObjectViewSize))
    return ResizeDisplayPlane(objects().object_view, o.frame_width, o.frame_height);
  return r;
}

QWidget* Editor::DialogParent() const {
  return workspace_ ? workspace_->dialogParent() : static_cast<QWidget*>(main);
}

std::vector<QWidget*> Editor::FiveWindows() const {
  return {static_cast<QWidget*>(menuMap), static_cast<QWidget*>(mapRender),
          static_cast<QWidget*>(menuObject), static_cast<QWidget*>(objRender),
          static_cast<QWidget*>(main)};
}

void Editor::SetFiveWindowsEnabled(bool enabled) {
  for (QWidget* w : FiveWindows()) w->setEnabled(enabled);
}

std::vector<QWidget*> Editor::Forms() const {
  std::vector<QWidget*> all;
  for (const auto& f : owned_) all.push_back(f.get());
  return all;
}

}  // namespace kyr::ui
