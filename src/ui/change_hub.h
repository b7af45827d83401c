#pragma once
// The one route by which a change reaches the windows. A window that changes the Project runs a
// core edit function through Record() (which keeps what the edit replaced as an undo step and
// the modified flag), and emits the signal that names what changed; every window updates only its
// own controls in its own slots. The Editor connects the windows once, where it creates them.

#include <QObject>
#include <QString>
#include <type_traits>

#include "edit/edit_result.h"
#include "edit/undo.h"

namespace kyr::ui {

// What happened to a texture slot.
enum class TextureChange {
  ImageLoaded,   // the bitmap dialog's "OK" for an image
  MaskLoaded,    // the bitmap dialog's "OK" for a mask
  ImageRemoved,  // the bitmap dialog's "None"
  CheckerFilled, // "Checker": an image the program drew
};

class ChangeHub : public QObject {
  Q_OBJECT
 public:
  ChangeHub(mapping_lib& maps, object_lib& objects) : maps_(maps), objects_(objects) {}

  bool modified() const { return undo_.modified(); }
  const UndoStack& undo() const { return undo_; }
  UndoStack& undo() { return undo_; }

  // Runs one core edit as an undo step of `scope` named `name` (a text, or a function of the
  // edit's result) and returns its result; see UndoStack::Record. RecordTyping joins the
  // keystrokes of one name into one step.
  template <typename Name, typename Edit>
  auto Record(const Scope& scope, Name&& name, Edit&& edit) {
    const bool before = modified();
    if constexpr (std::is_void_v<std::invoke_result_t<Edit&>>) {
      undo_.Record(maps_, objects_, scope, std::forward<Name>(name), std::forward<Edit>(edit));
      AfterRecord(before);
    } else {
      auto result = undo_.Record(maps_, objects_, scope, std::forward<Name>(name), std::forward<Edit>(edit));
      AfterRecord(before);
      return result;
    }
  }
  template <typename Name, typename Edit>
  auto RecordTyping(const Scope& scope, Name&& name, Edit&& edit) {
    const bool before = modified();
    auto result = undo_.RecordTyping(maps_, objects_, scope, std::forward<Name>(name), std::forward<Edit>(edit));
    AfterRecord(before);
    return result;
  }
  // The document equals a file now (read or saved) or the start-up state.
  void MarkClean();
  // The document was replaced without an undo step (recovered work): the steps are dropped and
  // the document is modified, equal to no file.
  void NoteReplaced();
  // Undo and redo: the step swapped back or forward, then documentRestored(). Nothing happens
  // when there is no step.
  void Undo();
  void Redo();

 signals:
  // A project file was read: every window shows the new project.
  void projectReplaced();
  // Objects were added (the object count changed).
  void objectCountChanged();
  // Object o's frame table or name changed.
  void objectChanged(int o);
  // Frame f of object o got new geometry (an import); other frames may have been emptied.
  void frameGeometryChanged(int o, int f);
  // Texture slot t changed.
  void textureChanged(int t, kyr::ui::TextureChange what);
  // Another texture slot became current, or the current one was refreshed.
  void currentTextureChanged(int t);
  // Selection flags or the selected count changed.
  void selectionChanged();
  // Face words of object o changed (mapping, colours, orientation, transparency, a handle drag).
  void facesChanged(int o);
  // The object menu's "Adjust" went down (for the texture slot `slot` of the one selected face)
  // or up (slot −1).
  void adjustChanged(bool down, int slot);
  // The colour definition dialog's "OK" kept new paint colours.
  void paintColoursChanged();
  // The gradient editor's "OK" kept new gradient keys and their colour ramp.
  void gradientChanged();
  // The material view plane was filled anew: the texture-coordinate handles are put away.
  void materialViewFilled();
  // The material view was presented for the current slot, zoomed or not.
  void materialViewPresented(bool zoomed);
  // SelectTexture with "Adjust" down: the handles go onto the face being adjusted.
  void materialHandlesWanted();
  // A handle of the material view was released (after a drag or not): the texture menu shows
  // the slot again and the object view renders.
  void materialHandleReleased();
  // The object menu was opened from the toolbar.
  void objectMenuOpened();
  // The user leaves the editor (Quit, after any question): nothing of the document is kept.
  void leaving();
  // The save dialog wrote the project (true) or was closed without writing (false).
  void saveFinished(bool saved);
  // The project's file changed: read, saved under a name, or none (a new project; `path` empty).
  void projectFileChanged(const QString& path);
  void modifiedChanged(bool modified);
  // Steps were added, undone, redone or dropped: the undo and redo buttons follow.
  void undoStackChanged();
  // The memory bound dropped the oldest undo steps; `message` tells the user.
  void undoStepsDropped(const QString& message);
  // An undo or redo swapped document data: every window shows the document as it is now.
  void documentRestored();

 private:
  void AfterRecord(bool modified_before);
  // Undo or Redo: `swap` of the stack, then the windows show the document.
  void Swap(UndoneStep (UndoStack::*swap)(mapping_lib&, object_lib&));

  mapping_lib& maps_;
  object_lib& objects_;
  UndoStack undo_;
};

}  // namespace kyr::ui
