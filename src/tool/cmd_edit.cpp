// kyr-tool edit: the object menu's and the object view's face operations on a project file,
// without windows, the selection operations, and undo and redo of the operations before.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "render/render_view.h"
#include "tool/edit_operations.h"
#include "tool/tool.h"
#include "tool/view_options.h"

namespace kyr::tool {
namespace {

// Plane coordinates as the mouse events carry them: 16-bit values.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;

std::vector<int> Coordinates(const std::string& option, const Args& values, int count,
                             const char* what) {
  return ParseIntList(option, values[0], count, kMinCoordinate, kMaxCoordinate, what);
}

// The object view's mouse and the "Select" group.
const EditOperationTable kSelection({
    // A click with "Face" up: the face under the point toggles, then the view is rendered.
    {"--pick", 1, "--pick X,Y",
     [](const Args& values, const EditSession&) -> EditStep {
       const std::vector<int> at = Coordinates("--pick", values, 2, "X,Y");
       return [x = at[0], y = at[1]](EditSession& s) {
         FacePick(s.maps, s.objects, s.view, x, y);
         s.Render();
       };
     }},
    // A drag with "Face" down, from the press to the release.
    {"--box", 1, "--box X1,Y1,X2,Y2",
     [](const Args& values, const EditSession&) -> EditStep {
       const std::vector<int> box = Coordinates("--box", values, 4, "X1,Y1,X2,Y2");
       return [box](EditSession& s) {
         BoxSelect(s.maps, s.objects, box[0], box[1], box[2], box[3]);
         s.Render();
       };
     }},
    // "ALL" renders once before its recount and once after.
    {"--select-all", 0, "--select-all",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         SelectAll(s.maps, s.objects, s.view);
         s.Render();
         s.Render();
       };
     }},
    {"--select-none", 0, "--select-none",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         SelectNone(s.objects);
         s.Render();
       };
     }},
    {"--select-invert", 0, "--select-invert",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) {
         SelectInvert(s.maps, s.objects, s.view);
         s.Render();
       };
     }},
});

// Ctrl+Z and Ctrl+Shift+Z: the newest step swapped back, or the next undone one forward (the
// steps the operations before recorded); then the render and the recount that follow both. With
// nothing to undo or redo nothing happens. Prints "undo: NAME" or "undo: nothing".
void UndoOrRedo(EditSession& s, bool undo) {
  const UndoneStep step = undo ? s.undo.Undo(s.maps, s.objects) : s.undo.Redo(s.maps, s.objects);
  std::printf("%s: %s\n", undo ? "undo" : "redo", step.done ? step.name.c_str() : "nothing");
  if (!step.done) return;
  s.Render();
  SelectionRecount(s.maps, s.objects, AdjustRule::kTexturedFace);
}

const EditOperationTable kHistory({
    {"--undo", 0, "--undo",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) { UndoOrRedo(s, true); };
     }},
    {"--redo", 0, "--redo",
     [](const Args&, const EditSession&) -> EditStep {
       return [](EditSession& s) { UndoOrRedo(s, false); };
     }},
});

const EditOperation* FindOperation(const std::string& option) {
  for (const EditOperation& op : EditOperations())
    if (option == op.option) return &op;
  return nullptr;
}

std::string OperationList() {
  std::string list;
  for (const EditOperation& op : EditOperations())
    list += (list.empty() ? "" : ", ") + std::string(op.usage);
  return list;
}

// "selection: count=C last=L faces=LIST", the faces of the object whose flag is 1.
void PrintSelection(const object_lib& objects) {
  std::string faces;
  const int count = SelectableFaceCount(objects);
  for (int f = 0; f < count; ++f)
    if (objects.SelectionFlags[f] == 1) faces += (faces.empty() ? "" : ",") + std::to_string(f);
  std::printf("selection: count=%d last=%d faces=%s\n", objects.SelectedFaceCount,
              objects.LastSelectedFace, faces.empty() ? "none" : faces.c_str());
}

int RunEdit(const Args& args) {
  std::vector<std::pair<std::string, int>> with_value = ViewOptionValues();
  std::vector<std::string> flags = ViewOptionFlags();
  with_value.push_back({"--paint", 1});
  flags.push_back("--gradient-mode");
  for (const EditOperation& op : EditOperations()) {
    if (op.values == 0)
      flags.push_back(op.option);
    else
      with_value.push_back({op.option, op.values});
  }
  ParsedArgs p;
  try {
    p = ParseArgs(args, with_value, flags);
  } catch (const UsageError& e) {
    throw UsageError(std::string(e.what()) + " (operations: " + OperationList() + ")");
  }
  if (p.positional.size() != 2) throw UsageError("edit takes one project file and one output file");

  Project project = LoadProject(p.positional[0]);
  mapping_lib& maps = *project.maps;
  object_lib& objects = *project.objects;
  ViewControls view = ApplyViewOptions(p, maps, objects);
  EditSession session{maps, objects, view};

  // Every value is checked before anything runs.
  std::vector<EditStep> steps;
  for (const auto& [option, values] : p.options)
    if (const EditOperation* op = FindOperation(option))
      steps.push_back(op->prepare(values, session));

  NoWindow window;
  AttachViewBuffers(objects, window, view);
  // The render the face operations read (the picture the user aims at), and the count it shows.
  session.Render();
  SelectionRecount(maps, objects, AdjustRule::kTexturedFace);
  for (const EditStep& step : steps) step(session);

  SaveProject(project, p.positional[1]);
  PrintSelection(objects);
  return 0;
}

const Registrar kEdit({"edit",
                       "IN.kyr OUT.kyr [--object N] [--frame F] [--texture T] [--move X Y Z] "
                       "[--rotate AX AY AZ] [--parallel] [--mapped] [--back-faced] "
                       "[--selected-only] [--gradient-bar|--gradient-mode] [--planar-frame] "
                       "[--keys \"P0:R,G,B P1:R,G,B P2:R,G,B P3:R,G,B\"] "
                       "[--paint \"R,G,B R,G,B R,G,B\"] [--select LIST] [--size WxH] [--zoom Z] "
                       "[--wireframe] [--grid] [--perspective-correct] OPERATION...",
                       RunEdit});

}  // namespace
}  // namespace kyr::tool
