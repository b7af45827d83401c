#pragma once
// The running editor: the Project and the sixteen windows, created once in a fixed order, the
// main toolbar first (its creation initialises the Project). The program holds one Editor; each
// window test makes its own.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "model/project_model.h"

class QWidget;

namespace kyr::ui {

class ChangeHub;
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

  // Reads the project file at `path` as the load dialog does (the program's command line). A file
  // that cannot be used is said on stderr and, after "Continue" on the splash, in a message box;
  // the editor then starts empty.
  void OpenAtStart(const QString& path);
  // Reads the project file at `path` over the current project as one undo step (undone, the
  // project before the read comes back), marks the project unmodified and shows it in every
  // window; the project dialogs remember the file (RememberProjectFile). On failure nothing
  // changes and `error` says why.
  bool ReadProject(const QString& path, std::string& error);
  // What OpenAtStart could not read; empty when it read the file or was not asked.
  const QString& startProblem() const { return start_problem_; }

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

  EditorOptions options_;
  Project project_;
  std::unique_ptr<ChangeHub> hub_;
  QString start_problem_;
  std::vector<std::unique_ptr<QWidget>> owned_;
};

}  // namespace kyr::ui
