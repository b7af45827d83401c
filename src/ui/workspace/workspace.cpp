/*
 * Decides where the editor's five classic windows live: each as its own top-level window (classic)
 * or held in one MainWindow as docks and centre (main). Start picks the hosting, possibly from the
 * settings, and SwitchTo moves between the two. HostInMain records each panel's window flags and
 * position in places_, so that HostInClassic can put them back. Settings opens a fresh QSettings
 * on every call, so each reader or writer sees the stored values of that moment. Dropped or opened
 * files go to OpenFile, which routes them by extension and drives the editor's own buttons and
 * choosers as a click would. Steps that replace the project wait on AfterUnsavedQuestion, which
 * holds the continuation in after_save_ until saveFinished.
 */
#include "ui/workspace/workspace.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QShortcut>
#include <cstdio>

#include "edit/objects.h"
#include "edit/undo.h"
#include "project/project_file.h"
#include "ui/bitmap_dialog.h"
#include "ui/change_hub.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/file_dialog.h"
#include "ui/import_3ds_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "model/limits.h"
#include "ui/preferences_dialog.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui/workspace/main_window.h"

namespace kyr::ui {

namespace {

// Start reads any stored value other than the classic word, including a missing entry, as the main
// window.
constexpr const char* kHostingKey = "window/hosting";
constexpr const char* kClassicWord = "classic";
constexpr const char* kMainWord = "main";

// The extensions of the files each role takes. Meshes: what the converter reads that people
// drop (it says itself when it cannot read one).
const QStringList& Extensions(FileRole role) {
  // The lists are function statics, so the references returned stay valid for the whole run. They
  // are lower case because RoleOfFile lowers the suffix before comparing, so "Tree.OBJ" still
  // matches.
  static const QStringList project = {QStringLiteral("kyr")};
  static const QStringList mesh = {
      "3ds", "obj", "gltf", "glb", "fbx", "dae", "ply", "stl", "x", "lwo", "lws", "ms3d", "md2", "md3", "md5mesh",
      "off", "ac", "blend", "3mf", "b3d", "smd", "cob", "nff", "ase", "x3d", "amf", "ogex", "irrmesh", "mdl"};
  static const QStringList picture = {"bmp", "png", "jpg", "jpeg", "tga", "gif"};
  static const QStringList none;
  switch (role) {
    case FileRole::Project: return project;
    case FileRole::Mesh: return mesh;
    case FileRole::Picture: return picture;
    case FileRole::Other: break;
  }
  return none;
}

// Finds the child button by objectName and clicks it only if it exists and is enabled; otherwise
// it does nothing and reports nothing.
void Press(QWidget* panel, const char* name) {
  if (auto* b = panel->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isEnabled()) b->click();
}

}  // namespace

// Roles are tried in the order project, mesh, picture, and the first that lists the suffix wins.
// "scene.KYR" gives "kyr" and so Project, "a.tar.gz" gives "gz" and so Other, and a name without a
// dot gives an empty suffix, which is Other.
FileRole RoleOfFile(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  for (FileRole role : {FileRole::Project, FileRole::Mesh, FileRole::Picture})
    if (Extensions(role).contains(ext)) return role;
  return FileRole::Other;
}

Workspace::Workspace(Editor& editor) : editor_(editor) {
  // The toolbar's enabled state is the editor's "takes clicks" state (the splash, a dialog up):
  // the main window's menus and panels follow it.
  editor_.main->installEventFilter(this);
  // In the classic windows the toolbar's own menu (and Ctrl+Shift+M) leads back to the main
  // window.
  editor_.main->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built anew for each request and exec blocks until it closes. A dismissed menu
  // returns null, which matches neither action.
  connect(editor_.main, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(editor_.main);
    menu.setObjectName(QStringLiteral("ClassicMenu"));
    QAction* back = menu.addAction(QStringLiteral("Main window"));
    back->setObjectName(QStringLiteral("ActionMainWindow"));
    QAction* preferences = menu.addAction(QStringLiteral("Preferences…"));
    QAction* chosen = menu.exec(editor_.main->mapToGlobal(at));
    if (chosen == back) SwitchTo(Hosting::Main);
    if (chosen == preferences) ShowPreferences();
  });
  // As an application-wide shortcut it fires from any of the classic windows. It acts only in
  // classic hosting and only while the toolbar takes clicks, so a dialog or the splash blocks it.
  auto* back = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+M")), editor_.main);
  back->setContext(Qt::ApplicationShortcut);
  connect(back, &QShortcut::activated, this, [this] {
    if (hosting_ == Hosting::Classic && editor_.main->isEnabled()) SwitchTo(Hosting::Main);
  });
  // The mouse as the user chose it last.
  editor_.objRender->setNavigation(LoadNavigation(*Settings()));
  connect(editor_.objRender, &TObj_Render::preferencesWanted, this, &Workspace::ShowPreferences);
  // The view aids the user turns on or off are kept (perspective-correct textures only as the
  // main window shows them).
  connect(editor_.objRender, &TObj_Render::aidsChanged, this, [this] {
    // ApplyViewAids sets these checks itself, and each change emits aidsChanged. Without this
    // guard, loading the aids would write them straight back.
    if (applying_aids_) return;
    const auto settings = Settings();
    settings->setValue(QStringLiteral("view/wireframe"), editor_.objRender->aid("MenuWireframe")->isChecked());
    settings->setValue(QStringLiteral("view/grid"), editor_.objRender->aid("MenuGrid")->isChecked());
    if (hosting_ == Hosting::Main)
      settings->setValue(QStringLiteral("view/perspectiveCorrect"),
                         editor_.objRender->aid("MenuPerspectiveCorrect")->isChecked());
  });
  // The layout is saved while the window still shows its docks; hiding comes after.
  connect(editor_.hub(), &ChangeHub::leaving, this, [this] {
    SaveLayout();
    if (window_) window_->hide();
  });
  connect(editor_.hub(), &ChangeHub::saveFinished, this, [this](bool saved) {
    // The continuation is taken out and cleared before anything runs, so it runs at most once. A
    // failed or cancelled save drops it without running it.
    auto then = std::move(after_save_);
    after_save_ = nullptr;
    if (saved && then) then();
  });
}

Workspace::~Workspace() {
  editor_.main->removeEventFilter(this);
  // The panels are the editor's: they leave the main window before it goes.
  if (window_ && hosting_ == Hosting::Main) HostInClassic();
}

// An empty settings file means the platform's native store under "KYR"/"kyr"; any other value is
// used as the path of an INI file. QSettings writes its changes back when the returned object is
// destroyed.
std::unique_ptr<QSettings> Workspace::Settings() const {
  const QString& file = editor_.options().settings_file;
  if (file.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("KYR"), QStringLiteral("kyr"));
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// Classic hosting sets hosting_ directly, since the panels already stand as their own windows. The
// splash is raised last so it stays above whichever window was just shown.
void Workspace::Start(Hosting hosting) {
  if (hosting == Hosting::Remembered)
    hosting = Settings()->value(kHostingKey).toString() == QLatin1String(kClassicWord) ? Hosting::Classic
                                                                                         : Hosting::Main;
  if (hosting == Hosting::Main) {
    HostInMain();
  } else {
    hosting_ = Hosting::Classic;
    editor_.main->show();
    ApplyViewAids();
    TellAboutWaylandOnce();
  }
  editor_.splash->BringToFront();
}

void Workspace::SwitchTo(Hosting hosting, bool remember) {
  if (hosting == Hosting::Remembered) return;
  // The choice is stored even when the hosting does not change; an unchanged hosting then emits no
  // hostingChanged.
  if (remember) Settings()->setValue(kHostingKey, QString::fromLatin1(hosting == Hosting::Classic ? kClassicWord : kMainWord));
  if (hosting == hosting_) return;
  if (hosting == Hosting::Main) {
    HostInMain();
  } else {
    // The layout is saved before HostInClassic hides the main window and takes its panels away.
    SaveLayout();
    HostInClassic();
    TellAboutWaylandOnce();
  }
  emit hostingChanged(hosting_);
}

QWidget* Workspace::dialogParent() const {
  if (hosting_ == Hosting::Main && window_) return window_.get();
  return editor_.main;
}

void Workspace::HostInMain() {
  // The MainWindow is created once and reused on later switches. places_ is refilled each time, so
  // going back restores the positions from just before this switch.
  const bool first = !window_;
  if (first) window_ = std::make_unique<MainWindow>(editor_, *this);
  // Where each panel stands as a classic window, to go back there.
  places_.clear();
  for (KyrForm* form : std::initializer_list<KyrForm*>{editor_.menuObject, editor_.menuMap, editor_.mapRender,
                                                       editor_.objRender, editor_.main})
    places_.push_back({form, form->windowFlags(), form->pos()});
  // Visibility is read before the main toolbar is hidden and the panels are reparented, because
  // reparenting a widget in Qt hides it.
  const bool view_shown = editor_.objRender->isVisible();
  const bool texture_shown = editor_.mapRender->isVisible();
  editor_.main->hide();
  window_->HoldPanels();
  hosting_ = Hosting::Main;
  // The stored layout is read once per run. The default layout is applied first so that a refused
  // entry leaves it in place. For example, a state saved with a version other than kLayoutVersion
  // makes restoreState return false, and the default is applied again.
  if (!layout_restored_) {
    layout_restored_ = true;
    const auto settings = Settings();
    window_->ApplyDefaultLayout();
    const QByteArray geometry = settings->value(QStringLiteral("window/geometry")).toByteArray();
    const QByteArray state = settings->value(QStringLiteral("window/state")).toByteArray();
    // A damaged or foreign entry is refused as a whole: the default layout stays.
    if (!geometry.isEmpty() && !window_->restoreGeometry(geometry)) window_->ApplyDefaultLayout();
    if (!state.isEmpty() && !window_->restoreState(state, MainWindow::kLayoutVersion)) window_->ApplyDefaultLayout();
  }
  // The menus are open in the main window, as their toolbar buttons open them (which also binds
  // the previews to their planes); the previews keep what they showed.
  editor_.main->View_MapClick();
  editor_.main->View_ObjClick();
  window_->SyncPanels(view_shown, texture_shown);
  window_->show();
  // The dialogs and the splash belong to the window once it is mapped: a Wayland compositor
  // stacks an owned window over its owner only when the owner is there first.
  ParentDialogs(window_.get());
  // If a dialog or the splash is up at switch time, the chrome starts disabled to match the
  // toolbar.
  window_->SetChromeEnabled(editor_.main->isEnabled());
  ApplyViewAids();
}

void Workspace::HostInClassic() {
  // Visibility is recorded before the window hides, since hiding it also hides the panels it
  // holds. The toolbar always counts as shown so that the user has a way back.
  std::vector<std::pair<KyrForm*, bool>> shown;
  for (const ClassicPlace& p : places_) shown.push_back({p.form, p.form == editor_.main || p.form->isVisible()});
  if (window_) window_->hide();
  for (const ClassicPlace& p : places_) {
    // Reparenting to null with the saved flags makes each form a top-level window again. If
    // places_ is empty, nothing is moved.
    p.form->setParent(nullptr, p.flags);
    p.form->move(p.pos);
  }
  hosting_ = Hosting::Classic;
  ParentDialogs(nullptr);
  // The classic view: its window's size and the classic picture.
  editor_.objRender->setSizeFree(false);
  editor_.menuObject->OnPictureResized(kObjectViewSize, kObjectViewSize);
  ApplyViewAids();
  for (const auto& [form, visible] : shown)
    if (visible) form->show();
  editor_.main->BringToFront();
}

void Workspace::ApplyViewAids() {
  const auto settings = Settings();
  applying_aids_ = true;
  // Wireframe and grid default to off. Perspective-correct textures default to on, but only in
  // main hosting; the classic windows always clear it.
  editor_.objRender->aid("MenuWireframe")->setChecked(settings->value(QStringLiteral("view/wireframe"), false).toBool());
  editor_.objRender->aid("MenuGrid")->setChecked(settings->value(QStringLiteral("view/grid"), false).toBool());
  // Perspective-correct textures show what engines show after an export; the classic windows keep
  // the classic picture.
  editor_.objRender->aid("MenuPerspectiveCorrect")
      ->setChecked(hosting_ == Hosting::Main && settings->value(QStringLiteral("view/perspectiveCorrect"), true).toBool());
  applying_aids_ = false;
}

// This moves every editor form except the five windows. Forms already under `parent` are skipped.
// Their own flags are kept so they stay separate windows, and visible ones are shown again because
// setParent hides them.
void Workspace::ParentDialogs(QWidget* parent) {
  const std::vector<QWidget*> five = editor_.FiveWindows();
  for (QWidget* form : editor_.Forms()) {
    if (std::find(five.begin(), five.end(), form) != five.end()) continue;
    if (form->parentWidget() == parent) continue;
    const bool visible = form->isVisible();
    form->setParent(parent, form->windowFlags());
    if (visible) form->show();
  }
}

void Workspace::SaveLayout() {
  // Without a window the main hosting was never used, and there is no layout to store.
  if (!window_) return;
  const auto settings = Settings();
  settings->setValue(QStringLiteral("window/geometry"), window_->saveGeometry());
  settings->setValue(QStringLiteral("window/state"), window_->saveState(MainWindow::kLayoutVersion));
}

// The stored entries are removed, so the next run starts from the defaults. In this run the
// defaults apply at once, and the panels' docks follow the current visibility.
void Workspace::ResetLayout() {
  if (!window_) return;
  const auto settings = Settings();
  settings->remove(QStringLiteral("window/geometry"));
  settings->remove(QStringLiteral("window/state"));
  window_->ApplyDefaultLayout();
  window_->SyncPanels(editor_.objRender->isVisible(), editor_.mapRender->isVisible());
}

void Workspace::TellAboutWaylandOnce() {
  // The note appears at most once per Workspace and only on a platform name starting with
  // "wayland". It goes to stderr and to a non-blocking box that deletes itself when closed.
  if (wayland_told_ || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  wayland_told_ = true;
  const QString text = QStringLiteral(
      "Under Wayland the desktop places every window itself: the five classic windows stand where "
      "it puts them, not at their classic places. Right-click the toolbar (or press Ctrl+Shift+M) "
      "to come back to the main window.");
  std::fprintf(stderr, "kyr: %s\n", text.toLocal8Bit().constData());
  auto* box = new QMessageBox(QMessageBox::Information, editor_.main->windowTitle(), text, QMessageBox::Ok,
                              editor_.main);
  box->setObjectName(QStringLiteral("WaylandClassicNote"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Mirrors the toolbar's enabled state onto the main window's chrome, then passes the event on
// unchanged.
bool Workspace::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_.main && event->type() == QEvent::EnabledChange && window_)
    window_->SetChromeEnabled(editor_.main->isEnabled());
  return QObject::eventFilter(watched, event);
}

// The chosen navigation is applied and stored only when the dialog is accepted; a rejected dialog
// leaves both untouched.
void Workspace::ShowPreferences() {
  auto* dialog = new PreferencesDialog(editor_.objRender->navigation(), dialogParent());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    editor_.objRender->setNavigation(dialog->choice());
    SaveNavigation(*Settings(), dialog->choice());
  });
  dialog->open();
}

// The box is owned by dialogParent, so in main hosting it stands over the main window. `name`
// becomes its objectName.
void Workspace::Tell(const char* name, const QString& text, bool log) {
  if (log) std::fprintf(stderr, "kyr: %s\n", text.toLocal8Bit().constData());
  QWidget* parent = dialogParent();
  auto* box = new QMessageBox(QMessageBox::Warning, parent->windowTitle(), text, QMessageBox::Ok, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  CentreOnScreen(box);
}

// With no unsaved changes, `then` runs at once, before this returns. Otherwise it runs later:
// right away on Discard, and after a successful save on Save. Cancel, Escape or closing the box
// drops it. Only one continuation is held in after_save_ at a time.
void Workspace::AfterUnsavedQuestion(std::function<void()> then) {
  if (!editor_.hub()->modified()) {
    then();
    return;
  }
  QWidget* parent = dialogParent();
  auto* box = new QMessageBox(QMessageBox::Question, parent->windowTitle(),
                              QStringLiteral("Save changes to the project first?"),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box->setObjectName(QStringLiteral("UnsavedQuestion"));
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this, box, then = std::move(then)](int) {
    const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
    if (answer == QMessageBox::Discard) {
      then();
    } else if (answer == QMessageBox::Save) {
      // Goes on once the save dialog has written the project; its "Cancel" ends the road here.
      after_save_ = then;
      editor_.saveProject->ShowModalDialog();
    }
  });
  box->open();
  CentreOnScreen(box);
}

void Workspace::NewProject() {
  AfterUnsavedQuestion([this] {
    ChangeHub* hub = editor_.hub();
    // The reset is recorded through the hub under the document scope as the step "New project".
    // The project file is then forgotten so the next save asks for a name, and the hub is marked
    // clean.
    hub->Record(Scope::Document(), "New project", [this] {
      ApplyProjectFile(ProjectFileData{}, editor_.maps(), editor_.objects());
      return true;
    });
    ForgetProjectFile(editor_);
    hub->MarkClean();
    emit hub->projectReplaced();
  });
}

void Workspace::SaveProject() {
  // Without a known project file, the toolbar's save path asks where to save. If writing fails,
  // the same path opens, and the save dialog shows the error so the user can choose another place.
  const QString file = LastProjectFile(editor_);
  if (file.isEmpty()) {
    editor_.main->SaveClick();
    return;
  }
  QString error;
  if (editor_.saveProject->WriteProject(file, error)) return;
  // The dialog shows why and lets the user save elsewhere.
  editor_.main->SaveClick();
  editor_.saveProject->ShowError(error);
}

void Workspace::OpenProject(const QString& path) {
  AfterUnsavedQuestion([this, path] {
    std::string error;
    // A failed read is reported in a warning box; no partial result is handled here.
    if (!editor_.ReadProject(path, error)) Tell("OpenProblem", QString::fromStdString(error));
  });
}

void Workspace::ImportMesh(const QString& path) {
  // The object menu is where the import lands: it opens as its toolbar button opens it.
  if (!editor_.menuObject->isVisible()) editor_.main->View_ObjClick();
  object_lib& objects = editor_.objects();
  if (objects.object_count == 0) Press(editor_.menuObject, "BitBtn7");
  const int o = objects.current_object;
  // A current object with no frames gets one frame as an undoable step, so the import button can
  // take the mesh. The count check keeps current_object within the objects that exist.
  if (objects.object_count > o && objects.frame_count[o] == 0) {
    const EditResult r = editor_.hub()->Record(Scope::FrameCount(o), AddFramesStepName(o, 1),
                                               [&] { return AddFrames(objects, o, 1); });
    if (r.changed) emit editor_.hub()->objectChanged(o);
  }
  auto* import = editor_.menuObject->Control<QAbstractButton>("BitBtn3DS");
  if (!import->isEnabled()) {
    Tell("ImportProblem", QStringLiteral("%1: the current object has no frame to take the mesh.").arg(path));
    return;
  }
  import->click();
  QString error;
  if (!editor_.import3dsDialog->chooser()->PickPath(QFileInfo(path).absoluteFilePath(), error))
    editor_.import3dsDialog->ShowError(error);
}

void Workspace::LoadPicture(const QString& path) {
  // This mirrors ImportMesh for the material menu: it is opened if closed, BitBtn5 is pressed when
  // there is no texture, and BitBtn3 must be enabled before the bitmap dialog is driven.
  if (!editor_.menuMap->isVisible()) editor_.main->View_MapClick();
  if (editor_.maps().texture_count == 0) Press(editor_.menuMap, "BitBtn5");
  auto* load = editor_.menuMap->Control<QAbstractButton>("BitBtn3");
  if (!load->isEnabled()) {
    Tell("PictureProblem", QStringLiteral("%1: there is no texture slot to take the picture.").arg(path));
    return;
  }
  load->click();
  QString error;
  if (!editor_.bitmapDialog->chooser()->PickPath(QFileInfo(path).absoluteFilePath(), error))
    editor_.bitmapDialog->ShowError(error);
}

// True means the file was routed, even if a later question, dialog or read then fails. Only an
// unknown role gives false, for example "notes.txt", which gets a warning.
bool Workspace::OpenFile(const QString& path) {
  switch (RoleOfFile(path)) {
    case FileRole::Project: OpenProject(path); return true;
    case FileRole::Mesh: ImportMesh(path); return true;
    case FileRole::Picture: LoadPicture(path); return true;
    case FileRole::Other: break;
  }
  Tell("OpenProblem", QStringLiteral("%1: not a project, mesh or picture file the editor reads.").arg(path));
  return false;
}

}  // namespace kyr::ui
