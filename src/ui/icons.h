#pragma once
// The pictures of the editor, drawn in code: the toolbar's seven buttons and the splash.

#include <QIcon>
#include <QPixmap>

namespace kyr::ui {

// "Load", "Save", "Export", "View_Map", "View_Obj", "Statut" or "Quit".
QIcon ToolbarIcon(const QString& button);
// The splash picture, w by h.
QPixmap SplashPicture(int w, int h);

}  // namespace kyr::ui
