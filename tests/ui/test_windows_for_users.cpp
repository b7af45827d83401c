// What a new user meets in the main windows: leaving with a view up, keys on the toolbar,
// labels that fit, names without their file padding, windows kept on the screen.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/load_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/save_project_dialog.h"
#include "ui/window_places.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

// Each slot is its own Qt test. All but the two material-view placement slots start a fresh editor
// through StartEditor, which presses the splash's "Continue" and gives that editor a settings file
// of its own, so no test inherits another's windows or colours.
class WindowsForUsersTest : public QObject {
  Q_OBJECT
 private slots:
  void quitEndsTheEditorWithTheViewsUp();
  void toolbarKeys();
  void infoLabelsDoNotRunTogether();
  void namesShowWithoutTheirPadding();
  void windowsStayOnTheScreen();
  void viewsCloseThroughTheirFrames();
  void materialViewGoesBesideTheObjectView_data();
  void materialViewGoesBesideTheObjectView();
  void materialViewLeavesTheMenusFree();
};

// Both views are opened and a cube is put in object 0, so the object view has something to show.
// The project is marked clean just before Quit, so Quit runs with no unsaved changes pending.
// Every form the editor lists must then be hidden.
void WindowsForUsersTest::quitEndsTheEditorWithTheViewsUp() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutCube(ed->objects(), 0);
  // Makes the object menu take up object 0, frame 0, as after an import; the view buttons clicked
  // next work on that object.
  ed->menuObject->OnFrameGeometryChanged(0, 0);
  // SpeedButton2 is the "View" page, and SpeedButton12 ("All") on it shows the object view.
  Click(ed->menuObject, "SpeedButton2");
  Click(ed->menuObject, "SpeedButton12");
  ed->mapRender->show();
  // Without this check, the final loop could pass on a view that never came up rather than on one
  // that Quit closed.
  QVERIFY(ed->objRender->isVisible());
  ed->hub()->MarkClean();
  Click(ed->main, "Quit");
  QVERIFY(ed->main->hasLeft());
  // The failure message names the window still showing.
  for (QWidget* w : ed->Forms()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// Ctrl+O, Ctrl+S and Ctrl+Q are pressed on the object menu and must reach the toolbar's actions.
// While the load dialog is up, they must open nothing and must not leave.
void WindowsForUsersTest::toolbarKeys() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  // The shortcuts go to the active window, so the menu is made active and waited on before the
  // first key.
  Activate(ed->menuObject);
  QTest::keyClick(ed->menuObject, Qt::Key_O, Qt::ControlModifier);
  QVERIFY(ed->loadProject->isVisible());
  // While a dialog is up the toolbar's keys do nothing.
  QTest::keyClick(ed->loadProject, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!ed->saveProject->isVisible());
  QTest::keyClick(ed->loadProject, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!ed->main->hasLeft());
  // The load dialog must be closed first, or the next Ctrl+S would be ignored, as checked above.
  ed->loadProject->close();
  QTest::keyClick(ed->menuObject, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(ed->saveProject->isVisible());
  ed->saveProject->close();
  QTest::keyClick(ed->menuObject, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(ed->main->hasLeft());
}

// Each caption must end before its value begins, measured by its text's advance in its own font
// rather than by the label's width. Each value label must end inside the menu.
void WindowsForUsersTest::infoLabelsDoNotRunTogether() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "SpeedButton4");
  const std::pair<const char*, const char*> rows[] = {
      {"Label_Vertex", "Label21"}, {"Label_Faces", "Label22"}, {"Label_BackFaced", "Label29"}};
  for (const auto& [caption, value] : rows) {
    auto* c = Find<QLabel>(ed->menuObject, caption);
    auto* v = Find<QLabel>(ed->menuObject, value);
    // The strict < means text touching the value counts as running together. For example, a
    // caption at x 8 whose text advances 60 ends at 68, so its value must start at 69 or later.
    QVERIFY2(c->x() + c->fontMetrics().horizontalAdvance(c->text()) < v->x(), caption);
    // QRect::right() is x + width − 1, so a value whose last pixel is at width − 1 still fits.
    QVERIFY2(v->geometry().right() < ed->menuObject->width(), value);
  }
}

// Names as read from a file carry padding (here 4 letters then 15 spaces). The menus must show
// them trimmed, keep the stored name untouched until the user edits it, and not mark the project
// modified.
void WindowsForUsersTest::namesShowWithoutTheirPadding() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutCube(ed->objects(), 0, 60, 1, "cube");
  ed->objects().object_name[0] = "cube" + std::string(15, ' ');  // as read from a file
  ed->maps().texture_count = 1;
  ed->maps().texture_name[0] = "wall" + std::string(15, ' ');
  // Makes both menus take up the names again, as after a project is replaced.
  emit ed->hub()->projectReplaced();
  auto* name = Find<QLineEdit>(ed->menuObject, "Edit1");
  QCOMPARE(name->text(), QStringLiteral("cube"));
  QCOMPARE(Find<QLineEdit>(ed->menuMap, "Edit1")->text(), QStringLiteral("wall"));
  // Switching the object menu's pages must not write the trimmed text back or set the modified
  // flag.
  for (const char* letter : {"SpeedButton3", "SpeedButton2", "SpeedButton1"}) Click(ed->menuObject, letter);
  QCOMPARE(ed->objects().object_name[0], "cube" + std::string(15, ' '));  // kept as read
  QVERIFY(!ed->hub()->modified());
  // A name of 18 characters as shown takes typing up to the limit again.
  name->setFocus();
  name->end(false);
  QTest::keyClicks(name, "-of-fourteen-chars");
  QCOMPARE(name->text(), QStringLiteral("cube-of-fourteen-c"));
  // After an edit the stored name is the shown text, with no padding.
  QCOMPARE(ed->objects().object_name[0], std::string("cube-of-fourteen-c"));
}

// The whole frame of each menu and of the toolbar, title bar included, must lie within the primary
// screen's available area. The message reports the frame's bottom edge.
void WindowsForUsersTest::windowsStayOnTheScreen() {
  auto ed = StartEditor();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  for (QWidget* w : {static_cast<QWidget*>(ed->menuObject), static_cast<QWidget*>(ed->menuMap),
                     static_cast<QWidget*>(ed->main)})
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(w->objectName() + QStringLiteral(" at ") +
                                                          QString::number(w->frameGeometry().bottom())));
}

// Each view's frame has a close box and no maximise box, and its size is fixed. Closing it through
// the frame checks its menu's "Close" button and leaves all five windows enabled. Its show button
// brings it back.
void WindowsForUsersTest::viewsCloseThroughTheirFrames() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutCube(ed->objects(), 0);
  ed->menuObject->OnFrameGeometryChanged(0, 0);
  // A 16 × 16 image texture, 3 bytes per pixel (768 bytes, all 90), gives the map view a picture.
  // SlotRefresh makes the map menu take it up.
  ed->maps().texture_count = 1;
  ed->maps().texture_kind[0] = kTextureImage;
  ed->maps().texture_width[0] = ed->maps().texture_height[0] = 16;
  ed->maps().pixel_data[0].assign(16 * 16 * 3, 90);
  ed->menuMap->SlotRefresh();
  const struct {
    KyrForm* view;
    QWidget* menu;
    const char* show;   // the button that shows the view
    const char* close;  // the menu's "Close"
  } views[] = {{ed->objRender, ed->menuObject, "SpeedButton12", "SpeedButton14"},
               {ed->mapRender, ed->menuMap, "SpeedButton1", "SpeedButton4"}};
  // The object view's show button is on this page, so the page must be up before the loop.
  Click(ed->menuObject, "SpeedButton2");  // the "View" page
  for (const auto& v : views) {
    // A close box and no maximise box; the size stays fixed.
    QVERIFY(v.view->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(v.view->windowFlags() & Qt::WindowMaximizeButtonHint));
    Click(v.menu, v.show);
    QVERIFY(v.view->isVisible());
    // A minimum size equal to the maximum size means the user cannot resize the view.
    QCOMPARE(v.view->minimumSize(), v.view->maximumSize());
    v.view->close();  // the frame's close box
    QVERIFY(!v.view->isVisible());
    QVERIFY2(Find<QAbstractButton>(v.menu, v.close)->isChecked(), v.close);
    // Closing through the frame must not leave the windows disabled.
    QVERIFY(FiveWindowsAre(*ed, true));
    Click(v.menu, v.show);  // the button that shows it brings it back
    QVERIFY(v.view->isVisible());
  }
}

void WindowsForUsersTest::materialViewGoesBesideTheObjectView_data() {
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("onTheLeft");    // beside the view on its left, tops level
  QTest::addColumn<bool>("clearOfView");
  // The editor's windows as they stand on each screen: the toolbar at (13, 5), the material menu
  // at (13, 60), the object menu 110 from the right edge, the object view centred.
  QTest::newRow("wide screen") << QRect(0, 0, 1920, 1080) << QSize(262, 281) << true << true;
  QTest::newRow("wide screen, zoomed") << QRect(0, 0, 1920, 1080) << QSize(518, 537) << true << true;
  QTest::newRow("1280 by 800") << QRect(0, 0, 1280, 800) << QSize(262, 281) << true << true;
  QTest::newRow("1024 by 768: no room beside") << QRect(0, 0, 1024, 768) << QSize(262, 281) << false << false;
  QTest::newRow("1024 by 768, zoomed") << QRect(0, 0, 1024, 768) << QSize(518, 537) << false << false;
}

void WindowsForUsersTest::materialViewGoesBesideTheObjectView() {
  QFETCH(QRect, screen);
  QFETCH(QSize, size);
  QFETCH(bool, onTheLeft);
  QFETCH(bool, clearOfView);
  // The object view is 404 × 423, centred on the screen.
  QRect view(QPoint(0, 0), QSize(404, 423));
  view.moveCenter(screen.center());
  const std::vector<QRect> menus = {QRect(13, 5, 232, 48), QRect(13, 60, 111, 455),
                                    QRect(screen.width() - 110, 100, 111, 562)};
  const QPoint at = PlaceBeside(size, view, menus, screen);
  const QRect placed(at, size);
  // On the wide screen, the view's own centre at origin is (201, 211), so it lands at (759, 329).
  // The expected place is (759 − 8 − 262, 329) = (489, 329).
  if (onTheLeft) QCOMPARE(at, QPoint(view.left() - 8 - size.width(), view.top()));
  QVERIFY(screen.contains(placed));
  for (const QRect& m : menus) QVERIFY2(!placed.intersects(m), qPrintable(QStringLiteral("over a menu at %1, %2").arg(at.x()).arg(at.y())));
  QCOMPARE(!placed.intersects(view), clearOfView);
  // Where it cannot stay clear of the view, it covers as little of it as any clear place would.
  if (!clearOfView) {
    const QRect covered = placed.intersected(view);
    // The bound keeps each candidate inside the screen. For example, on a 768-high screen with a
    // height of 281, y runs up to 487.
    for (int y = screen.top(); y + size.height() <= screen.bottom() + 1; y += 16)
      for (int x = screen.left(); x + size.width() <= screen.right() + 1; x += 16) {
        const QRect other(QPoint(x, y), size);
        bool free = true;
        for (const QRect& m : menus) free = free && !other.intersects(m.adjusted(-4, -4, 4, 4));
        if (!free) continue;
        const QRect c = other.intersected(view);
        QVERIFY(qint64(covered.width()) * covered.height() <= qint64(c.width()) * c.height());
      }
  }
}

// Skipped in the main-window host, where these panels are not separate windows. A 256 × 256 map is
// shown at 256 × 256, then zoomed at 512 × 512. Each time, its frame must not overlap the toolbar
// or either menu.
void WindowsForUsersTest::materialViewLeavesTheMenusFree() {
  if (InMainWindow()) QSKIP("the classic windows' places and visibility");
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  ed->maps().texture_count = 1;
  ed->maps().texture_kind[0] = kTextureImage;
  ed->maps().texture_width[0] = ed->maps().texture_height[0] = 256;
  // 256 × 256 × 3 = 196608 bytes of pixel data.
  ed->maps().pixel_data[0].assign(256 * 256 * 3, 90);
  ed->menuMap->SlotRefresh();
  for (bool zoomed : {false, true}) {
    // Zoom is pressed once, before the second pass, and is not undone.
    if (zoomed) Click(ed->menuMap, "SpeedButton5");
    // The view is shown again in each pass, so its place is taken for its current size.
    Click(ed->menuMap, "SpeedButton1");  // "Map"
    const QRect at = ed->mapRender->frameGeometry();
    QCOMPARE(ed->mapRender->size(), zoomed ? QSize(512, 512) : QSize(256, 256));
    for (QWidget* w : {static_cast<QWidget*>(ed->main), static_cast<QWidget*>(ed->menuMap),
                       static_cast<QWidget*>(ed->menuObject)})
      QVERIFY2(!at.intersects(w->frameGeometry()), qPrintable(w->objectName()));
  }
}

// QTEST_MAIN builds the application and runs the slots. The moc include follows because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(WindowsForUsersTest)
#include "test_windows_for_users.moc"
