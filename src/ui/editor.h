#pragma once
// The running editor: the Project and the sixteen windows, created once in a fixed order, the
// main toolbar first (its creation initialises the Project). The program holds one Editor; each
// window test makes its own.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "model/project_model.h"
#include "project/recovery.h"
#include "ui/workspace/workspace.h"

class QWidget;

namespace kyr::ui {

class ChangeHub;
class RecoveryKeeper;
class TMain;
class TMenu_Map;
class TMenu_Object;
class TMap_Render;
class TForm5;
class TObj_Render;
class TForm8;
class TForm9;
class TForm11;
class Tgrad;
class TForm14;
class TForm15;
class TForm16;
class Tl_pro;
class Ts_pro;
class TForm19;
class TExport;

struct EditorOptions {
  QString start_directory;  // the working directory at start-up; empty: the current one
  QString pattern_path;     // patern.bmp to load; empty: looked up in the start directory, then
                            // beside the executable
  QString settings_file;    // the colour tools' remembered settings (INI); empty: the user's own
  QString recovery_folder;  // where recovery copies live; empty: the user's state folder
                            // ($XDG_STATE_HOME/kyr, by default ~/.local/state/kyr)
  int recovery_delay_ms = -1;  // from a change to its recovery copy; negative: KYR_RECOVERY_DELAY_MS
                               // or 30 s (RecoveryDelay)
  Hosting hosting = Hosting::Classic;  // where the panels live at start (the program: Remembered)
};

class Editor {
 public:
  explicit Editor(const EditorOptions& options = {});
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  mapping_lib& maps() { return *project_.maps; }
  object_lib& objects() { return *project_.objects; }
  const EditorOptions& options() const { return options_; }
  // The change route every window reports its edits to and listens on.
  ChangeHub* hub() const { return hub_.get(); }

  // The program's start after the windows are made. When editors that did not end left recovery
  // copies, the user is asked about each (newest first) once "Continue" on the splash is pressed:
  // "Recover" opens that work and asks no more, "Discard" deletes the copy, "Later" keeps it for
  // the next start. Then the project file at `path` (none when empty) is read as the load dialog
  // reads it, unless recovered work is open (a message then says that it was not read). A file
  // that cannot be used is said on stderr and, after "Continue", in a message box; the editor then
  // starts empty.
  void OpenAtStart(const QString& path);
  // Reads the project file at `path` over the current project as one undo step (undone, the
  // project before the read comes back), marks the project unmodified and shows it in every
  // window; the project dialogs remember the file (RememberProjectFile). On failure nothing
  // changes and `error` says why.
  bool ReadProject(const QString& path, std::string& error);
  // What OpenAtStart could not read; empty when it read the file or was not asked.
  const QString& startProblem() const { return start_problem_; }
  // Opens the work of a stale recovery copy: the copy is read and becomes this editor's own; the
  // document is then modified, belongs to the project file the work was read from or saved to,
  // and has no undo steps. A damaged copy is kept aside under a new name (RecoveryStore::Take);
  // why nothing was opened is said on stderr and in a message box. False when nothing was opened.
  bool RecoverCopy(const StaleCopy& copy);
  // The recovery copy of this editor's document.
  RecoveryKeeper* recovery() const { return keeper_.get(); }
  // Where the panels live: the main window or the classic windows.
  Workspace* workspace() const { return workspace_.get(); }
  // The window the editor's questions and messages belong to.
  QWidget* DialogParent() const;

  // Binds the previews' planes to their windows (the toolbar's menu buttons do this).
  SurfaceResult AttachMaterialView();
  SurfaceResult AttachObjectView();

  // The material menu, the material view, the object menu, the object view, the main toolbar.
  std::vector<QWidget*> FiveWindows() const;
  void SetFiveWindowsEnabled(bool enabled);

  // Every window, in creation order.
  std::vector<QWidget*> Forms() const;

  TMain* main = nullptr;
  TMenu_Map* menuMap = nullptr;
  TMenu_Object* menuObject = nullptr;
  TMap_Render* mapRender = nullptr;
  TForm5* bitmapDialog = nullptr;
  TObj_Render* objRender = nullptr;
  TForm8* import3dsDialog = nullptr;
  TForm9* insertFrames = nullptr;
  TForm11* importProgress = nullptr;
  Tgrad* gradientEditor = nullptr;
  TForm14* colourDialog = nullptr;
  TForm15* splash = nullptr;
  TForm16* aseDialog = nullptr;
  Tl_pro* loadProject = nullptr;
  Ts_pro* saveProject = nullptr;
  TForm19* infoWindow = nullptr;
  TExport* exportDialog = nullptr;  // made after the classic windows

 private:
  // Connects each window's slots to the change route, once.
  void ConnectChangeRoute();
  // Asks about the first of stale_ (then the next ones), or reads the start project when none is
  // left.
  void AskAboutNextCopy();
  // Reads start_path_ (when given); a problem shows at once or, before "Continue", after it.
  void OpenStartProject(bool continued);
  // A warning box `name` over the toolbar with `text`, also said on stderr when `log`.
  void Tell(const char* name, const QString& text, bool log = true);

  EditorOptions options_;
  Project project_;
  std::unique_ptr<ChangeHub> hub_;
  QString start_problem_;
  QString start_path_;
  std::vector<StaleCopy> stale_;  // copies not asked about yet
  std::vector<std::unique_ptr<QWidget>> owned_;
  std::unique_ptr<RecoveryKeeper> keeper_;
  std::unique_ptr<Workspace> workspace_;
};

}  // namespace kyr::ui
