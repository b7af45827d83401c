#pragma once
// What the mouse does in the object view under each navigation preset, as users of other 3D
// programs know it:
//   "KYR" (default): left picks faces; middle drag orbits, Shift + middle drag pans; Alt + left
//     drag orbits and Alt + Shift + left drag pans (for touchpads and mice without a middle
//     button); the wheel zooms toward the point under the cursor.
//   "Blender-like": left picks; middle drag orbits, Shift + middle pans, Ctrl + middle drag zooms;
//     Alt + left orbits (the emulated three-button mouse); the wheel zooms.
//   "Maya-like": left picks; Alt + left drag orbits, Alt + middle pans, Alt + right drag zooms;
//     the wheel zooms.
// In every preset Ctrl + right button opens the mapping tools' menu and the right button alone
// the view's menu.

#include <QString>
#include <QStringList>
#include <Qt>

class QSettings;

namespace kyr::ui {

enum class NavigationPreset { kKyr, kBlenderLike, kMayaLike };
enum class ViewGesture { kNone, kPick, kOrbit, kPan, kZoom, kViewMenu, kMappingMenu };

ViewGesture GestureFor(NavigationPreset preset, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// "KYR", "Blender-like", "Maya-like", in that order.
const QStringList& PresetNames();
QString PresetName(NavigationPreset preset);

// The navigation the user chose, kept in the editor's settings.
struct NavigationChoice {
  NavigationPreset preset = NavigationPreset::kKyr;
  bool orbit_about_selection = false;  // turns about the selected faces' centre, if any
};
NavigationChoice LoadNavigation(QSettings& settings);
void SaveNavigation(QSettings& settings, const NavigationChoice& choice);

}  // namespace kyr::ui
