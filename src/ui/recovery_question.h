#pragma once
// The question at start about work that an editor which did not end left in a recovery copy:
// "The editor did not close normally. Recover the unsaved work of PROJECT (changed at HH:MM)?"
// with "Recover", "Discard" and "Later". Enter answers "Recover" and Esc "Later": neither loses
// the work.
//
// PROJECT is the name of the project file the work belongs to ("demo.kyr"); work never read
// from or saved to a file is "the new project "NAME"" after its project name, or "a new
// project" without one. HH:MM is the local time of the newest change in the copy.

#include <QString>
#include <functional>

#include "project/recovery.h"

class QWidget;

namespace kyr::ui {

enum class RecoveryAnswer { Recover, Discard, Later };

// The question's text for `copy`.
QString RecoveryQuestionText(const StaleCopy& copy);
// What the question calls the project of `copy` (PROJECT above).
QString RecoveredProjectTitle(const StaleCopy& copy);

// Opens the question (objectName "RecoveryQuestion", application modal, its buttons named
// "Recover", "Discard" and "Later") over `parent` without blocking; `answered` runs with the
// answer. A box closed through its frame answers "Later".
void AskAboutRecovery(QWidget* parent, const StaleCopy& copy, std::function<void(RecoveryAnswer)> answered);

}  // namespace kyr::ui
