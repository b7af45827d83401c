#pragma once
// The colour tools' settings the editor remembers between runs, as drawing programs remember
// their colours: the three paint colours and the four gradient keys. They belong to the user, not
// to a project: a project read leaves them as they are.

#include <QString>

#include "model/project_model.h"

namespace kyr::ui {

// Where they are kept: the user's settings of the editor (empty `file`), or an INI file.
class ToolSettings {
 public:
  explicit ToolSettings(const QString& file = QString()) : file_(file) {}
  // Puts the remembered colours and keys into the Project and builds the colour ramp from the
  // keys. A value missing or unreadable (edited by hand) keeps the start-up one.
  void Load(object_lib& objects) const;
  // Remembers the paint colours, or the gradient keys.
  void SavePaintColours(const object_lib& objects) const;
  void SaveGradientKeys(const object_lib& objects) const;

 private:
  QString file_;
};

}  // namespace kyr::ui
