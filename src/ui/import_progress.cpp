/*
 * Shows the steps of an import in a fixed window. The constructor lays out two text lines, the bar
 * and a third line, and centres the window. Start clears everything through Show and brings the
 * window forward. Each Show writes one step and then handles pending non-input events, so the
 * window repaints while the import keeps the thread busy.
 */
#include "ui/import_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "ui/controls.h"

namespace kyr::ui {

TForm11::TForm11(Editor& editor)
    : KyrForm(editor, "TForm11", QStringLiteral("Import"), QSize(300, 96), FormFrame::Fixed) {
  BuildControls(this, {
                          {"Label1", Ctl::Label, "", nullptr, 8, 6, 284, 16},
                          {"Label2", Ctl::Label, "", nullptr, 8, 24, 284, 16},
                          {"ProgressBar1", Ctl::Progress, "", nullptr, 8, 46, 284, 18},
                          {"Label3", Ctl::Label, "", nullptr, 8, 70, 284, 16},
                      });
  CentreOnScreen();
}

void TForm11::Start() {
  Show(ImportProgress{});
  ShowAndRaise();
}

void TForm11::Show(const ImportProgress& p) {
  Control<QLabel>("Label1")->setText(QString::fromStdString(p.label1));
  auto* file = Control<QLabel>("Label2");
  // The file line is cut in the middle to fit the label's width; the whole text stays in the
  // tooltip.
  file->setText(file->fontMetrics().elidedText(QString::fromStdString(p.label2), Qt::ElideMiddle, file->width()));
  file->setToolTip(QString::fromStdString(p.label2));
  Control<QLabel>("Label3")->setText(QString::fromStdString(p.label3));
  auto* bar = Control<QProgressBar>("ProgressBar1");
  // A maximum below 1 becomes 1 and the position is clamped to 0..maximum; e.g. maximum 0 and
  // position 5 give a full bar of 1 of 1.
  bar->setMaximum(std::max(p.maximum, 1));
  bar->setValue(std::min(std::max(p.position, 0), bar->maximum()));
  // User input is left queued, so clicks made during the import are not handled by this call.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace kyr::ui
