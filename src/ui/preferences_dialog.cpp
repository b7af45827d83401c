/*
 * Lets the user choose a navigation preset and whether turning centres on the selected faces,
 * starting from a given NavigationChoice. A label below explains the buttons of the chosen preset
 * and changes with the combo box. choice() reads both controls back into a new NavigationChoice.
 */
#include "ui/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kyr::ui {

PreferencesDialog::PreferencesDialog(const NavigationChoice& choice, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PreferencesDialog"));
  setWindowTitle(QStringLiteral("Preferences"));
  preset_ = new QComboBox(this);
  preset_->setObjectName(QStringLiteral("NavigationPreset"));
  preset_->addItems(PresetNames());
  // The combo index is the NavigationPreset value, so PresetNames must list the presets in the
  // enum's order; choice() casts it back the same way.
  preset_->setCurrentIndex(static_cast<int>(choice.preset));
  about_selection_ = new QCheckBox(QStringLiteral("Turn about the selected faces"), this);
  about_selection_->setObjectName(QStringLiteral("OrbitAboutSelection"));
  about_selection_->setChecked(choice.orbit_about_selection);
  auto* hint = new QLabel(this);
  hint->setWordWrap(true);
  auto explain = [hint](int i) {
    // Indexed by the combo index: one text per preset, in PresetNames' order.
    static const char* const texts[] = {
        "Left: pick faces. Middle drag: turn; Shift + middle: move. Alt + left: turn; Alt + Shift + left: "
        "move. Wheel: zoom toward the cursor.",
        "Left: pick faces. Middle drag: turn; Shift + middle: move; Ctrl + middle: zoom. Alt + left: turn. "
        "Wheel: zoom toward the cursor.",
        "Left: pick faces. Alt + left drag: turn; Alt + middle: move; Alt + right: zoom. Wheel: zoom toward "
        "the cursor."};
    hint->setText(QString::fromLatin1(texts[i]) +
                  QStringLiteral(" Right button: the view's menu; Ctrl + right: the mapping tools."));
  };
  // Fills the label once, before any change signal can.
  explain(preset_->currentIndex());
  connect(preset_, &QComboBox::currentIndexChanged, this, explain);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Mouse navigation:"), preset_);
  form->addRow(QString(), about_selection_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint);
  layout->addWidget(buttons);
  // The height comes from the layout, so the wrapped hint fits at a width of 420.
  resize(420, sizeHint().height());
}

NavigationChoice PreferencesDialog::choice() const {
  NavigationChoice c;
  c.preset = static_cast<NavigationPreset>(preset_->currentIndex());
  c.orbit_about_selection = about_selection_->isChecked();
  return c;
}

}  // namespace kyr::ui
