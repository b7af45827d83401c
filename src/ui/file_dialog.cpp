#include "ui/file_dialog.h"

#include <QLabel>

#include "ui/controls.h"
#include "ui/file_chooser.h"

namespace kyr::ui {

FileDialog::FileDialog(Editor& editor, const char* form_name, const QString& caption, QSize client)
    : KyrForm(editor, form_name, caption, client, FormFrame::Dialog) {}

void FileDialog::InstallChooser(QWidget* page, const ChooserPlace& place) {
  chooser_ = new FileChooser(page, place.mask, place.drives, place.folders, place.files);
  const QRect& e = place.error;
  BuildControls(page, {{"Label_Error", Ctl::ErrorLabel, "", nullptr, e.x(), e.y(), e.width(), e.height()}});
  error_ = page->findChild<QLabel*>(QStringLiteral("Label_Error"));
}

void FileDialog::ShowError(const QString& text) { ShowErrorText(error_, text); }

void FileDialog::showEvent(QShowEvent* event) {
  if (chooser_) chooser_->refresh();
  ShowError(QString());
  KyrForm::showEvent(event);
}

}  // namespace kyr::ui
