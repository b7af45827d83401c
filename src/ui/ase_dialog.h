#pragma once
// The ASE dialog (TForm16): scans an ASE file and imports picked meshes.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm16 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm16(Editor& editor);
  // Shows the dialog on its file page with the five windows disabled.
  void Open();
};

}  // namespace kyr::ui
