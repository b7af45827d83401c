#pragma once
// The import progress window (TForm11, "Import"): the bar and three lines of text, one under the
// other so that each stays readable.

#include "import/converter_output.h"
#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm11 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm11(Editor& editor);

  // Shows the window with an empty bar and empty texts.
  void Start();
  // Shows one step of the import and lets the window repaint.
  void Show(const ImportProgress& progress);
};

}  // namespace kyr::ui
