// What a new user meets in the main windows: leaving with a view up, keys on the toolbar,
// labels that fit, names without their file padding, windows kept on the screen.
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
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

class WindowsForUsersTest : public QObject {
  Q_OBJECT
 private slots:
  void quitEndsTheEditorWithTheViewsUp();
  void toolbarKeys();
  void infoLabelsDoNotRunTogether();
  void namesShowWithoutTheirPadding();
  void windowsStayOnTheScreen();
};

void WindowsForUsersTest::quitEndsTheEditorWithTheViewsUp() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutCube(ed->objects(), 0);
  ed->menuObject->OnFrameGeometryChanged(0, 0);
  Click(ed->menuObject, "SpeedButton2");
  Click(ed->menuObject, "SpeedButton12");
  ed->mapRender->show();
  QVERIFY(ed->objRender->isVisible());
  ed->hub()->MarkClean();
  Click(ed->main, "Quit");
  QVERIFY(ed->main->hasLeft());
  for (QWidget* w : ed->Forms()) QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void WindowsForUsersTest::toolbarKeys() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  ed->menuObject->activateWindow();
  QTest::keyClick(ed->menuObject, Qt::Key_O, Qt::ControlModifier);
  QVERIFY(ed->loadProject->isVisible());
  // While a dialog is up the toolbar's keys do nothing.
  QTest::keyClick(ed->loadProject, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!ed->saveProject->isVisible());
  QTest::keyClick(ed->loadProject, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(!ed->main->hasLeft());
  ed->loadProject->close();
  QTest::keyClick(ed->menuObject, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(ed->saveProject->isVisible());
  ed->saveProject->close();
  QTest::keyClick(ed->menuObject, Qt::Key_Q, Qt::ControlModifier);
  QVERIFY(ed->main->hasLeft());
}

void WindowsForUsersTest::infoLabelsDoNotRunTogether() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "SpeedButton4");
  const std::pair<const char*, const char*> rows[] = {
      {"Label_Vertex", "Label21"}, {"Label_Faces", "Label22"}, {"Label_BackFaced", "Label29"}};
  for (const auto& [caption, value] : rows) {
    auto* c = Find<QLabel>(ed->menuObject, caption);
    auto* v = Find<QLabel>(ed->menuObject, value);
    QVERIFY2(c->x() + c->fontMetrics().horizontalAdvance(c->text()) < v->x(), caption);
    QVERIFY2(v->geometry().right() < ed->menuObject->width(), value);
  }
}

void WindowsForUsersTest::namesShowWithoutTheirPadding() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutCube(ed->objects(), 0, 60, 1, "cube");
  ed->objects().object_name[0] = "cube" + std::string(15, ' ');  // as read from a file
  ed->maps().texture_count = 1;
  ed->maps().texture_name[0] = "wall" + std::string(15, ' ');
  emit ed->hub()->projectReplaced();
  auto* name = Find<QLineEdit>(ed->menuObject, "Edit1");
  QCOMPARE(name->text(), QStringLiteral("cube"));
  QCOMPARE(Find<QLineEdit>(ed->menuMap, "Edit1")->text(), QStringLiteral("wall"));
  for (const char* letter : {"SpeedButton3", "SpeedButton2", "SpeedButton1"}) Click(ed->menuObject, letter);
  QCOMPARE(ed->objects().object_name[0], "cube" + std::string(15, ' '));  // kept as read
  QVERIFY(!ed->hub()->modified());
  // A name of 18 characters as shown takes typing up to the limit again.
  name->setFocus();
  name->end(false);
  QTest::keyClicks(name, "-of-fourteen-chars");
  QCOMPARE(name->text(), QStringLiteral("cube-of-fourteen-c"));
  QCOMPARE(ed->objects().object_name[0], std::string("cube-of-fourteen-c"));
}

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

QTEST_MAIN(WindowsForUsersTest)
#include "test_windows_for_users.moc"
