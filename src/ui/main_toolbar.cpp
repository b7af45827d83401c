/*
 * Builds the main toolbar: icon buttons from a table, each wired to a TMain handler and some to a
 * shortcut that works application-wide, then undo and redo buttons whose state follows the change
 * hub's undo stack. Construction initialises the maps and objects and loads the background
 * pattern, and leaves the toolbar disabled. Quitting goes through closeEvent, which leaves at once
 * when nothing is modified and otherwise asks a reused Save, Discard or Cancel question. Save
 * opens the save dialog, and OnSaveFinished finishes leaving once it has saved. Leave frees the
 * object buffers, hides every form and exits the event loop.
 */
#include "ui/main_toolbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QStyle>
#include <initializer_list>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>

#include "display/display_surface.h"
#include "io/install_paths.h"
#include "texture/pattern.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/export_dialog.h"
#include "ui/icons.h"
#include "ui/load_project_dialog.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/info_window.h"
#include "ui/save_project_dialog.h"
#include "ui/dialog_support.h"

namespace kyr::ui {
namespace {

// One row per toolbar button. left is the x offset in pixels and width the button's width, while
// the height is always 25 at y 0.
struct ToolbarButton {
  const char* name;
  int left, width;
  const char* hint;
  void (TMain::*handler)();
  const char* keys;  // the shortcut, or null
};

// The offsets are absolute: Export ends at 48+25=73 and the material menu button starts at 80, so
// the groups have gaps between them.
const ToolbarButton kButtons[] = {
    {"Load", 0, 25, "Open project", &TMain::LoadClick, "Ctrl+O"},
    {"Save", 24, 25, "Save project", &TMain::SaveClick, "Ctrl+S"},
    // "Export" joins after "Save project"; the buttons after it move right by its width.
    {"Export", 48, 25, "Export", &TMain::ExportClick, "Ctrl+E"},
    {"View_Map", 80, 25, "Material menu", &TMain::View_MapClick, nullptr},
    {"View_Obj", 105, 24, "Object menu", &TMain::View_ObjClick, nullptr},
    {"Statut", 136, 25, "Information", &TMain::StatutClick, nullptr},
    {"Quit", 168, 25, "Quit", &TMain::QuitClick, "Ctrl+Q"},
};

// patern.bmp: the given path, else the start directory, else beside the executable, else the
// installation's share/kyr.
QString PatternPath(const EditorOptions& options, const QString& start) {
  // A pattern path given in the options is used as it stands, without searching.
  if (!options.pattern_path.isEmpty()) return options.pattern_path;
  const std::string found = FindInFolders(
      AssetFolders(start.toStdString(), QCoreApplication::applicationDirPath().toStdString()), "patern.bmp");
  // When no folder holds the file, the path beside start is returned anyway. That path need not
  // exist, and FormCreate records any failure to load it.
  return found.empty() ? QDir(start).filePath(QStringLiteral("patern.bmp")) : QString::fromStdString(found);
}

}  // namespace

TMain::TMain(Editor& editor) : KyrForm(editor, "TMain", QStringLiteral("KYR V0.1b"), QSize(170, 25), FormFrame::Main) {
  move(13, 5);
  for (const ToolbarButton& b : kButtons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(QString::fromLatin1(b.hint));
    button->setIcon(ToolbarIcon(QString::fromLatin1(b.name)));
    button->setAutoRaise(true);
    button->setGeometry(b.left, 0, b.width, 25);
    // The handler is a pointer to a member taken from the table, so every button connects the same
    // way.
    connect(button, &QToolButton::clicked, this, b.handler);
    if (b.keys) {
      // The keys work from every editor window, and only while the toolbar takes clicks.
      auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(b.keys)), this);
      shortcut->setContext(Qt::ApplicationShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, button] {
        // click() emits clicked, so a shortcut runs exactly the handler the mouse would.
        if (isEnabled() && isVisible()) button->click();
      });
    }
  }
  // Undo and redo, after the toolbar's seven buttons; their hints name the step.
  const struct {
    const char* name;
    int left;
    QStyle::StandardPixmap icon;
    void (TMain::*handler)();
    // A list, so one button can have several shortcuts: redo has two.
    std::initializer_list<const char*> keys;
  } undo_buttons[] = {
      {"Undo", 200, QStyle::SP_ArrowBack, &TMain::UndoClick, {"Ctrl+Z"}},
      {"Redo", 224, QStyle::SP_ArrowForward, &TMain::RedoClick, {"Ctrl+Shift+Z", "Ctrl+Y"}},
  };
  for (const auto& b : undo_buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setIcon(style()->standardIcon(b.icon));
    button->setAutoRaise(true);
    button->setGeometry(b.left, 0, 24, 25);
    // Starts disabled. OnUndoStackChanged below sets the real state once both buttons exist.
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, b.handler);
    for (const char* keys : b.keys) {
      auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
      shortcut->setContext(Qt::ApplicationShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, button] {
        // The extra check on the button makes Ctrl+Z do nothing when there is no step to undo.
        if (isEnabled() && isVisible() && button->isEnabled()) button->click();
      });
    }
  }
  // Replaces the constructed 170 width: the last button ends at 224+24=248, inside 250.
  setFixedSize(250, 25);
  // Must follow the loop, because it looks up "Undo" and "Redo" by name.
  OnUndoStackChanged();
  // Receives the text of the last surface creation; placed outside the client area, never shown.
  BuildControls(this, {{"Label1", Ctl::Label, "Label1", nullptr, 0, 40, 200, 13, kHidden}});
  setEnabled(false);  // until "Continue" on the splash
  // The project is initialised here, once, as the toolbar is built.
  FormCreate();
}

void TMain::FormCreate() {
  Editor& ed = editor();
  // An empty start directory falls back to the process's current directory.
  const QString start = ed.options().start_directory.isEmpty() ? QDir::currentPath()
                                                               : ed.options().start_directory;
  InitialiseProject(ed.maps(), ed.objects(), QDir::toNativeSeparators(start).toStdString());
  std::string error;
  const QString pattern = PatternPath(ed.options(), start);
  if (!LoadPatternImage(pattern.toStdString(), ed.maps().pattern_image, error)) {
    // A pattern that fails to load does not stop start-up. The reason is kept for patternProblem()
    // and also written to stderr.
    pattern_problem_ = QString::fromStdString(error);
    std::fprintf(stderr, "kyr: %s; the pattern stays black\n", error.c_str());
  }
}

void TMain::LoadClick() { editor().loadProject->ShowModalDialog(); }

void TMain::SaveClick() { editor().saveProject->ShowModalDialog(); }

void TMain::ExportClick() { editor().exportDialog->ShowModalDialog(); }

void TMain::StatutClick() { editor().infoWindow->ShowModalDialog(); }

void TMain::View_MapClick() {
  Editor& ed = editor();
  const SurfaceResult r = ed.AttachMaterialView();
  // The attachment's error text lands in the hidden Label1, where it can be read back.
  Control<QLabel>("Label1")->setText(QString::fromLatin1(DisplayErrorText(r)));
  ed.menuMap->ShowAndRaise();
}

void TMain::View_ObjClick() {
  Editor& ed = editor();
  // The hub hears that the object menu opened before the object view is attached.
  emit ed.hub()->objectMenuOpened();
  const SurfaceResult r = ed.AttachObjectView();
  Control<QLabel>("Label1")->setText(QString::fromLatin1(DisplayErrorText(r)));
  ed.menuObject->ShowAndRaise();
}

void TMain::QuitClick() { close(); }

void TMain::closeEvent(QCloseEvent* event) {
  // The event is ignored on every path, so the toolbar never closes by itself. Ending always
  // happens through Leave.
  event->ignore();
  // While a dialog or the splash keeps the toolbar disabled, closing it does nothing.
  if (!isEnabled() || left_) return;
  if (!editor().hub()->modified()) {
    Leave();
    return;
  }
  AskBeforeLeaving();
}

void TMain::AskBeforeLeaving() {
  // Built once and reused. Later calls only re-parent the box and open it again.
  if (question_ == nullptr) {
    question_ = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Save changes to the project before leaving?"),
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                editor().DialogParent());
    question_->setObjectName(QStringLiteral("LeaveQuestion"));
    question_->setDefaultButton(QMessageBox::Save);
    question_->setEscapeButton(QMessageBox::Cancel);
    question_->setWindowModality(Qt::ApplicationModal);
    connect(question_, &QMessageBox::finished, this, [this](int) {
      // Cancel, including Esc, matches neither branch and keeps the editor open.
      const QMessageBox::StandardButton answer = question_->standardButton(question_->clickedButton());
      if (answer == QMessageBox::Discard) {
        Leave();
      } else if (answer == QMessageBox::Save) {
        // Leaves when the save dialog has written the project; its "Cancel" or a failed save
        // keeps the editor open.
        leave_after_save_ = true;
        editor().saveProject->ShowModalDialog();
      }
    });
  }
  // Over the window the user sees: the main window or the toolbar.
  if (question_->parentWidget() != editor().DialogParent())
    question_->setParent(editor().DialogParent(), question_->windowFlags());
  // open() returns at once, and the answer arrives through finished.
  question_->open();
  ui::CentreOnScreen(question_);
}

void TMain::UndoClick() { editor().hub()->Undo(); }

void TMain::RedoClick() { editor().hub()->Redo(); }

void TMain::OnUndoStackChanged() {
  const UndoStack& undo = editor().hub()->undo();
  auto* u = Control<QToolButton>("Undo");
  auto* r = Control<QToolButton>("Redo");
  u->setEnabled(undo.CanUndo());
  r->setEnabled(undo.CanRedo());
  // A tooltip such as "Undo " followed by the step's name. With no step it reads plain "Undo".
  u->setToolTip(undo.CanUndo() ? QStringLiteral("Undo ") + QString::fromStdString(undo.UndoName())
                               : QStringLiteral("Undo"));
  r->setToolTip(undo.CanRedo() ? QStringLiteral("Redo ") + QString::fromStdString(undo.RedoName())
                               : QStringLiteral("Redo"));
}

void TMain::OnUndoStepsDropped(const QString& message) {
  auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), message, QMessageBox::Ok,
                              editor().DialogParent());
  box->setObjectName(QStringLiteral("UndoStepsDropped"));
  // The box deletes itself when closed, so each message gets a new box.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  ui::CentreOnScreen(box);
}

void TMain::OnSaveFinished(bool saved) {
  // Saves not started by the leaving question are ignored here.
  if (!leave_after_save_) return;
  // Cleared before the check, so a cancelled or failed save does not make a later ordinary save
  // quit.
  leave_after_save_ = false;
  if (saved) Leave();
}

void TMain::Leave() {
  // Set first, so any close event that arrives during the exit returns at once.
  left_ = true;
  emit editor().hub()->leaving();
  object_lib& objects = editor().objects();
  // Swapping with an empty vector gives the memory back, which clear() would keep.
  std::vector<uint8_t>().swap(objects.frame_buffer);
  std::vector<Vec16>().swap(objects.projection_buffer);
  // Every window goes, whatever is shown: the previews and menus do not close by themselves.
  for (QWidget* form : editor().Forms()) form->hide();
  // exit() rather than quit(): quit() would first ask every window to close and give up when a
  // preview refuses.
  QCoreApplication::exit(0);
}

}  // namespace kyr::ui
