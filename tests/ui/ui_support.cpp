#include "ui_support.h"

#include "ui/splash.h"

namespace kyr::uitest {

std::unique_ptr<kyr::ui::Editor> StartEditor(bool press_continue, const QString& pattern) {
  kyr::ui::EditorOptions options;
  options.pattern_path = pattern.isEmpty() ? QStringLiteral(KYR_ASSETS "/patern.bmp") : pattern;
  auto editor = std::make_unique<kyr::ui::Editor>(options);
  if (press_continue) Click(editor->splash, "Button1");
  return editor;
}

void Click(QWidget* form, const char* name) {
  auto* button = Find<QAbstractButton>(form, name);
  QVERIFY2(button != nullptr, name);
  // A mouse click reaches a button only when it and its window are enabled, as for a user.
  if (!form->isVisible()) form->show();
  QTest::mouseClick(button, Qt::LeftButton);
}

bool FiveWindowsAre(const kyr::ui::Editor& editor, bool enabled) {
  for (QWidget* w : editor.FiveWindows())
    if (w->isEnabled() != enabled) return false;
  return true;
}

}  // namespace kyr::uitest
