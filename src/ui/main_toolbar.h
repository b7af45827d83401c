#pragma once
// The main toolbar (TMain, "KYR V0.1b"): opens the menus, the project dialogs and the information
// window, and ends the program. Its creation initialises the Project.

#include <QString>

#include "ui/kyr_form.h"

class QLabel;

namespace kyr::ui {

class TMain : public KyrForm {
  Q_OBJECT
 public:
  explicit TMain(Editor& editor);

  // The start-up initialisation of the Project, pattern included.
  void FormCreate();

  void LoadClick();
  void SaveClick();
  void View_MapClick();
  void View_ObjClick();
  void StatutClick();
  void QuitClick();

  // What loading the pattern said: empty when patern.bmp was read.
  const QString& patternProblem() const { return pattern_problem_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QString pattern_problem_;
};

}  // namespace kyr::ui
