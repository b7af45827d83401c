#pragma once
// The main toolbar (TMain, "KYR V0.1b"): opens the menus, the project dialogs, the export dialog
// and the information window, and ends the program. Its creation initialises the Project.

#include <QString>

#include "ui/kyr_form.h"

class QLabel;
class QMessageBox;

namespace kyr::ui {

class TMain : public KyrForm {
  Q_OBJECT
 public:
  explicit TMain(Editor& editor);

  // The start-up initialisation of the Project, pattern included.
  void FormCreate();

  void LoadClick();
  void SaveClick();
  void ExportClick();  // "Export" (Ctrl+E)
  void View_MapClick();
  void View_ObjClick();
  void StatutClick();
  void QuitClick();
  void UndoClick();  // "Undo" (Ctrl+Z)
  void RedoClick();  // "Redo" (Ctrl+Shift+Z, Ctrl+Y)
  // The undo and redo buttons, enabled with a step to take, their hints naming it.
  void OnUndoStackChanged();
  // Tells the user that the oldest undo steps were dropped to keep within the memory bound.
  void OnUndoStepsDropped(const QString& message);
  // The save dialog closed: leaves when it was opened by the question before leaving and saved.
  void OnSaveFinished(bool saved);

  // True once the editor has ended (its windows hidden, the event loop told to exit).
  bool hasLeft() const { return left_; }
  // The question asked before leaving with unsaved changes; null until first asked.
  QMessageBox* leaveQuestion() const { return question_; }

  // What loading the pattern said: empty when patern.bmp was read.
  const QString& patternProblem() const { return pattern_problem_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AskBeforeLeaving();
  void Leave();

  QString pattern_problem_;
  QMessageBox* question_ = nullptr;
  bool leave_after_save_ = false;
  bool left_ = false;
};

}  // namespace kyr::ui
