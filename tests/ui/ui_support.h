#pragma once
// Helpers for the window tests: a fresh editor per test, clicks on named controls.

#include <QAbstractButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>

#include "ui/editor.h"

namespace kyr::uitest {

// A new editor, started as the program starts it, with "Continue" pressed unless told otherwise.
// Its recovery copies go to the test program's own state folder (XDG_STATE_HOME is set to a
// temporary folder for every window test), unless `options` name another.
std::unique_ptr<kyr::ui::Editor> StartEditor(bool press_continue = true,
                                             const QString& pattern = QString());
std::unique_ptr<kyr::ui::Editor> StartEditor(kyr::ui::EditorOptions options, bool press_continue = true);

// An editor started in `start_directory` with the object menu open on a new object of one frame,
// the target of an import.
std::unique_ptr<kyr::ui::Editor> StartWithOneFrame(const QString& start_directory);

// The control `name` of `form`; fails the test (returns null) when there is none.
template <typename T = QWidget>
T* Find(QWidget* form, const char* name) {
  T* w = form->findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) qWarning("no control %s in %s", name, qPrintable(form->objectName()));
  return w;
}

// True when this test run hosts the panels in the main window (KYR_TEST_HOSTING=main): the same
// tests of the panels run in both hosts; those of the classic windows' places skip there.
bool InMainWindow();

// Makes `window` the active window, as a user's click on it does (also a dialog over an active
// main window, which QWidget::activateWindow leaves as it is); false when it does not become so.
bool Activate(QWidget* window);

// Clicks the named button as a user would (only an enabled, visible-to-its-window button reacts).
void Click(QWidget* form, const char* name);

// True when every one of the five windows is enabled (or, with false, every one is disabled).
bool FiveWindowsAre(const kyr::ui::Editor& editor, bool enabled);

}  // namespace kyr::uitest

namespace kyr::uitest {

// Puts a cube (8 vertices, 12 faces, side 2 × `half`, flat grey) into object `o` as frame 0 of
// `frames` frames (only frame 0 defined), names it, and raises the object count to o + 1.
void PutCube(kyr::object_lib& objects, int o, int half = 60, int frames = 1, const char* name = "cube");

}  // namespace kyr::uitest

class QListWidget;

namespace kyr::uitest {

// Clicks the line `text` of a list as a user would; false when the list has no such line.
bool ClickListItem(QListWidget* list, const QString& text);

}  // namespace kyr::uitest

#include <vector>

namespace kyr::uitest {

// A triangle by where its corners land on the screen with a parallel view and "Move Z:" at −1
// (screen x = 200 − model x, screen y = 200 − model y), its depth z and shading kind.
struct Tri {
  int x0, y0, x1, y1, x2, y2, z;
  int16_t kind;
};

// Object 0 made of the given screen triangles (corner colours 200), as frame 0 of one frame.
void PutScreenTriangles(kyr::object_lib& o, const std::vector<Tri>& tris);

// The object menu takes up object 0 as after an import (its triangles put in by hand), and the
// view shows it in parallel at "Move Z:" −1 ("All"), the "Texture" page ("F") up.
void ShowPutObject(kyr::ui::Editor& editor);

}  // namespace kyr::uitest
