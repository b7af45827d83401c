/*
 * Turns a mouse button and its modifiers into a view gesture for the chosen preset, and keeps the
 * preset and the orbit pivot in QSettings. GestureFor tests Ctrl + right before looking at the
 * preset, and a right button that no preset case takes falls through to the view menu; anything
 * else unmatched is kNone.
 */
#include "ui/view_gestures.h"

#include <QSettings>

namespace kyr::ui {

namespace {
constexpr const char* kPresetKey = "view/navigation";
constexpr const char* kPivotKey = "view/orbitAboutSelection";
}  // namespace

ViewGesture GestureFor(NavigationPreset preset, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  // First, so it wins in every preset: under Maya-like, Ctrl + Alt + right gives this menu, not
  // zoom.
  if (button == Qt::RightButton && ctrl) return ViewGesture::kMappingMenu;
  switch (preset) {
    case NavigationPreset::kKyr:
      if (button == Qt::LeftButton) return alt ? (shift ? ViewGesture::kPan : ViewGesture::kOrbit) : ViewGesture::kPick;
      if (button == Qt::MiddleButton) return shift ? ViewGesture::kPan : ViewGesture::kOrbit;
      break;
    case NavigationPreset::kBlenderLike:
      if (button == Qt::LeftButton) return alt ? ViewGesture::kOrbit : ViewGesture::kPick;
      if (button == Qt::MiddleButton) return ctrl ? ViewGesture::kZoom : shift ? ViewGesture::kPan : ViewGesture::kOrbit;
      break;
    case NavigationPreset::kMayaLike:
      if (button == Qt::LeftButton) return alt ? ViewGesture::kOrbit : ViewGesture::kPick;
      // Middle without Alt returns kNone at once; only right buttons go on to the view menu below.
      if (button == Qt::MiddleButton) return alt ? ViewGesture::kPan : ViewGesture::kNone;
      if (button == Qt::RightButton && alt) return ViewGesture::kZoom;
      break;
  }
  if (button == Qt::RightButton) return ViewGesture::kViewMenu;
  return ViewGesture::kNone;
}

const QStringList& PresetNames() {
  static const QStringList names = {QStringLiteral("KYR"), QStringLiteral("Blender-like"), QStringLiteral("Maya-like")};
  return names;
}

// Indexes by the enum's value, so the names must stay in enum order.
QString PresetName(NavigationPreset preset) { return PresetNames().at(static_cast<int>(preset)); }

NavigationChoice LoadNavigation(QSettings& settings) {
  NavigationChoice choice;
  // Stored by name: a missing or unknown name gives -1 and keeps kKyr.
  const int i = PresetNames().indexOf(settings.value(QString::fromLatin1(kPresetKey)).toString());
  if (i >= 0) choice.preset = static_cast<NavigationPreset>(i);
  choice.orbit_about_selection = settings.value(QString::fromLatin1(kPivotKey), false).toBool();
  return choice;
}

void SaveNavigation(QSettings& settings, const NavigationChoice& choice) {
  settings.setValue(QString::fromLatin1(kPresetKey), PresetName(choice.preset));
  settings.setValue(QString::fromLatin1(kPivotKey), choice.orbit_about_selection);
}

}  // namespace kyr::ui
