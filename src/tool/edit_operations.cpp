/*
 * Keeps edit operations in a function-local static vector, created on first use, so
 * EditOperationTable objects in any file can append to it during static initialisation.
 */
#include "tool/edit_operations.h"

#include "render/render_view.h"

namespace kyr::tool {

static std::vector<EditOperation>& Table() {
  static std::vector<EditOperation> table;
  return table;
}

EditOperationTable::EditOperationTable(std::initializer_list<EditOperation> operations) {
  Table().insert(Table().end(), operations.begin(), operations.end());
}

const std::vector<EditOperation>& EditOperations() { return Table(); }

void EditSession::Render() { RenderObjectView(maps, objects, view); }

}  // namespace kyr::tool
