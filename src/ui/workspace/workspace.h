#pragma once
// Where the editor's panels live. In the main window: the object menu, the material menu and the
// material view are dock panels, the object view is the centre, and the toolbar's buttons are the
// window's menus and tool bar. In the classic windows: the five top-level windows at their
// classic places. The panels are the same widgets either way; a switch moves them between hosts
// without touching the project, the selection or the undo history, and the panels know nothing of
// where they are.

#include <QObject>
#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>
#include <vector>

class QSettings;
class QWidget;

namespace kyr::ui {

class Editor;
class KyrForm;
class MainWindow;

enum class Hosting {
  Main,        // the main window
  Classic,     // the five classic windows
  Remembered,  // as the settings say (the main window when they say nothing usable)
};

// What a dropped or named file is to the editor, by its extension.
enum class FileRole { Project, Mesh, Picture, Other };
FileRole RoleOfFile(const QString& path);

class Workspace : public QObject {
  Q_OBJECT
 public:
  explicit Workspace(Editor& editor);
  ~Workspace() override;

  // Hosts the panels as `hosting` says and shows the host, under the splash.
  void Start(Hosting hosting);
  // Moves the panels to the other host; `remember` keeps the choice in the settings.
  void SwitchTo(Hosting hosting, bool remember = true);
  Hosting hosting() const { return hosting_; }

  // The main window; null until the main window was first needed.
  MainWindow* mainWindow() const { return window_.get(); }
  // The window the editor's questions and messages belong to: the main window, or the toolbar.
  QWidget* dialogParent() const;

  // The dock layout and the main window's place, kept in the settings / brought back to the
  // default one.
  void SaveLayout();
  void ResetLayout();

  // The editor's settings (the INI file of the options, or the user's own).
  std::unique_ptr<QSettings> Settings() const;

  // The file commands of both hosts.
  // A new, empty project (one undo step), after the unsaved-changes question.
  void NewProject();
  // Writes the project to the file it was last read from or saved to; without one, or when that
  // fails (the reason shown), the save dialog opens.
  void SaveProject();
  // Opens the project at `path` after the unsaved-changes question; a failure is said in a box.
  void OpenProject(const QString& path);
  // Opens the mesh dialog on `path` for the current frame, first making an object with a frame
  // to take it when there is none.
  void ImportMesh(const QString& path);
  // Opens the bitmap dialog on `path` for the current texture slot (a new slot when there is none).
  void LoadPicture(const QString& path);
  // Opens `path` as its kind says; false (with a message) for a file the editor does not take.
  bool OpenFile(const QString& path);
  // Runs `then` once the user agreed to leave the current work: at once when nothing is unsaved,
  // after "Save" (once the project is saved) or "Discard"; never after "Cancel".
  void AfterUnsavedQuestion(std::function<void()> then);
  // The preferences dialog; "OK" keeps the choice and the object view follows it.
  void ShowPreferences();

  // A warning box `name` over the editor's window with `text`, also said on stderr when `log`.
  void Tell(const char* name, const QString& text, bool log = true);

 signals:
  // The panels moved to another host.
  void hostingChanged(kyr::ui::Hosting hosting);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ClassicPlace {
    KyrForm* form;
    Qt::WindowFlags flags;
    QPoint pos;
  };
  void HostInMain();
  void HostInClassic();
  // The dialogs, the splash and the other windows that are not panels get `parent` as their
  // owner (null: none), keeping whether they are shown.
  void ParentDialogs(QWidget* parent);
  void TellAboutWaylandOnce();
  // The object view's aids as the settings keep them, for the current host.
  void ApplyViewAids();

  Editor& editor_;
  Hosting hosting_ = Hosting::Classic;
  std::unique_ptr<MainWindow> window_;
  std::vector<ClassicPlace> places_;
  bool layout_restored_ = false;
  bool wayland_told_ = false;
  bool applying_aids_ = false;
  std::function<void()> after_save_;  // what waits for the save dialog of the unsaved question
};

}  // namespace kyr::ui
