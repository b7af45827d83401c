/*
 * Builds the question shown when a recovery copy is left from an earlier run and reports the
 * answer through a callback. The title and the local time of the last change come from the copy's
 * note. The message box is application modal and not blocking: it returns at once, maps the
 * clicked button to a RecoveryAnswer and deletes itself when closed.
 */
#include "ui/recovery_question.h"
#include "ui/dialog_support.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace kyr::ui {

// A saved project shows its file name, so "/work/ship.kyr" gives "ship.kyr"; then the project's
// name; then a generic phrase.
QString RecoveredProjectTitle(const StaleCopy& copy) {
  if (!copy.note.project_file.empty()) return QFileInfo(QString::fromStdString(copy.note.project_file)).fileName();
  if (!copy.note.project_name.empty())
    return QStringLiteral("the new project \"%1\"").arg(QString::fromStdString(copy.note.project_name));
  return QStringLiteral("a new project");
}

QString RecoveryQuestionText(const StaleCopy& copy) {
  // Local time, hours and minutes only, with no date.
  const QString when = QDateTime::fromSecsSinceEpoch(copy.note.changed_at).toString(QStringLiteral("HH:mm"));
  return QStringLiteral("The editor did not close normally. Recover the unsaved work of %1 (changed at %2)?")
      .arg(RecoveredProjectTitle(copy), when);
}

void AskAboutRecovery(QWidget* parent, const StaleCopy& copy, std::function<void(RecoveryAnswer)> answered) {
  auto* box = new QMessageBox(QMessageBox::Question, parent->windowTitle(), RecoveryQuestionText(copy),
                              QMessageBox::NoButton, parent);
  box->setObjectName(QStringLiteral("RecoveryQuestion"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Application modal, so that no edit can come before the answer (open() would make it modal
  // for the toolbar only).
  box->setWindowModality(Qt::ApplicationModal);
  auto button = [box](const char* text, QMessageBox::ButtonRole role) {
    QPushButton* b = box->addButton(QString::fromLatin1(text), role);
    b->setObjectName(QString::fromLatin1(text));
    return b;
  };
  QPushButton* recover = button("Recover", QMessageBox::AcceptRole);
  QPushButton* discard = button("Discard", QMessageBox::DestructiveRole);
  QPushButton* later = button("Later", QMessageBox::RejectRole);
  box->setDefaultButton(recover);
  // Escape counts as Later.
  box->setEscapeButton(later);
  // A box closed any other way has no clicked button and also answers Later; with parent as the
  // context, the callback does not run once parent is destroyed.
  QObject::connect(box, &QMessageBox::finished, parent, [box, recover, discard, answered = std::move(answered)](int) {
    const QAbstractButton* clicked = box->clickedButton();
    answered(clicked == recover ? RecoveryAnswer::Recover
                                : clicked == discard ? RecoveryAnswer::Discard : RecoveryAnswer::Later);
  });
  box->show();
  CentreOnScreen(box);
}

}  // namespace kyr::ui
