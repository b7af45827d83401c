#pragma once
// The operations of `kyr-tool edit`: each is one option that runs one button's or one mouse
// event's handler on the loaded project, including the render the handler ends with. An
// operation is a table entry; a file adds its entries with one EditOperationTable object:
//
//   const EditOperationTable kMine({
//       {"--flat", 0, "--flat", [](const Args&, const EditSession&) -> EditStep {
//          return [](EditSession& s) { ...; s.Render(); };
//        }},
//   });
//
// `prepare` runs before any operation, while the command line is checked: it reads and checks
// the option's values (InputError "bad value for --NAME: …") and returns the step to run. Steps
// run in command-line order. A step that changes the document records it on the session's undo
// stack (EditSession::Record), so that --undo and --redo can take it back and forth.

#include <functional>
#include <initializer_list>
#include <vector>

#include "edit/undo.h"
#include "model/project_model.h"
#include "render/view_controls.h"
#include "tool/tool.h"

namespace kyr::tool {

// The project and the view controls an edit works on, as the options left them.
struct EditSession {
  mapping_lib& maps;
  object_lib& objects;
  ViewControls& view;
  UndoStack undo = UndoStack();

  // The object view's render, as every handler ends with it (into the FrameBuffer and the plane;
  // there is no window).
  void Render();

  // Runs one core edit as an undo step (see UndoStack::Record); returns the edit's result.
  template <typename Name, typename Edit>
  auto Record(const Scope& scope, Name&& name, Edit&& edit) {
    return undo.Record(maps, objects, scope, std::forward<Name>(name), std::forward<Edit>(edit));
  }
  // An edit of the selected faces of the current object, named after what it did to how many.
  template <typename Edit>
  auto RecordFaces(FaceStep what, Edit&& edit) {
    return Record(Scope::Faces(objects.current_object),
                  [what](const auto& r) { return FaceStepName(what, r.faces); },
                  std::forward<Edit>(edit));
  }
};

using EditStep = std::function<void(EditSession&)>;

struct EditOperation {
  const char* option;  // "--pick"
  int values;          // how many arguments follow the option
  const char* usage;   // "--pick X,Y"
  EditStep (*prepare)(const Args& values, const EditSession& session);
};

// Adds a file's operations to the table at start-up.
struct EditOperationTable {
  EditOperationTable(std::initializer_list<EditOperation> operations);
};
const std::vector<EditOperation>& EditOperations();

}  // namespace kyr::tool
