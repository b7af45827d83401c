#pragma once
// The editor's preferences ("Preferences", objectName "PreferencesDialog"): how the mouse moves
// the object view (the navigation preset, "NavigationPreset") and what it turns about
// ("OrbitAboutSelection"). "OK" keeps them in the settings and the view follows at once.

#include <QDialog>

#include "ui/view_gestures.h"

class QCheckBox;
class QComboBox;

namespace kyr::ui {

class PreferencesDialog : public QDialog {
  Q_OBJECT
 public:
  PreferencesDialog(const NavigationChoice& choice, QWidget* parent);
  NavigationChoice choice() const;

 private:
  QComboBox* preset_;
  QCheckBox* about_selection_;
};

}  // namespace kyr::ui
