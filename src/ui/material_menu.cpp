#include "ui/material_menu.h"

#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TMenu_Map::TMenu_Map(Editor& editor)
    : KyrForm(editor, "TMenu_Map", QStringLiteral("Menu_Map"), QSize(105, 420), FormFrame::Tool) {
}

}  // namespace kyr::ui
