#pragma once
// The information window (TForm19): the "Project" page with the project's name and size figures,
// where the project is renamed, and the "KYR" page about the program.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm19 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm19(Editor& editor);

  // Fills the "Project" page from the Project.
  void tableEnter();
  void Edit3Change(const QString& text);
  void BitBtn1Click();  // "OK"

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kyr::ui
