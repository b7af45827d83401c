// The object view's mouse and keys: each navigation preset's drags and wheel turn, move and zoom
// the view through the view page's scroll bars; the keys give the standard views, frame the
// object and turn it; the preferences choose the preset.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include "ui/workspace/main_window.h"

#include "render/view_moves.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/view_gestures.h"
#include "ui/workspace/workspace.h"
#include "ui_support.h"

using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

QWidget* View(Editor& ed) { return ed.objRender->presentation(); }

// The widget position over plane pixel (x, y).
QPoint At(Editor& ed, int x, int y) {
  return QPoint((x * View(ed)->width() + 399) / 400, (y * View(ed)->height() + 399) / 400);
}

int Bar(Editor& ed, const char* name) { return Find<QScrollBar>(ed.menuObject, name)->value(); }

// A cube of side 120 centred on the origin, shown in parallel at "Move Z:" −1.
std::unique_ptr<Editor> WithCube(NavigationPreset preset = NavigationPreset::kKyr) {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  PutCube(ed->objects(), 0);
  ShowPutObject(*ed);
  ed->objRender->setNavigation({preset, false});
  return ed;
}

// A drag with `button` and `modifiers` held from plane (200, 200) by (dx, dy).
void Drag(Editor& ed, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int dx, int dy) {
  QWidget* v = View(ed);
  QTest::mousePress(v, button, modifiers, At(ed, 200, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(At(ed, 200 + dx / 2, 200 + dy / 2)), v->mapToGlobal(QPointF(At(ed, 200 + dx / 2, 200 + dy / 2))),
                   Qt::NoButton, button, modifiers);
  QApplication::sendEvent(v, &move);
  QMouseEvent move2(QEvent::MouseMove, QPointF(At(ed, 200 + dx, 200 + dy)), v->mapToGlobal(QPointF(At(ed, 200 + dx, 200 + dy))),
                    Qt::NoButton, button, modifiers);
  QApplication::sendEvent(v, &move2);
  QTest::mouseRelease(v, button, modifiers, At(ed, 200 + dx, 200 + dy));
}

void Wheel(Editor& ed, int x, int y, int notches) {
  QWidget* v = View(ed);
  const QPointF at(At(ed, x, y));
  QWheelEvent wheel(at, v->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &wheel);
}

}  // namespace

class ViewNavigationTest : public QObject {
  Q_OBJECT
 private slots:
  void gesturesOfEachPreset_data();
  void gesturesOfEachPreset();
  void wheelZoomsTowardTheCursor();
  void viewFillsTheMainWindowAtAnyScale();
  void keysGiveViewsFramesAndTurns();
  void rightButtonMenuAndPreferences();
};

void ViewNavigationTest::gesturesOfEachPreset_data() {
  QTest::addColumn<int>("preset");
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("does");  // "orbit", "pan", "zoom", "nothing"
  const int kyr = int(NavigationPreset::kKyr), blender = int(NavigationPreset::kBlenderLike),
            maya = int(NavigationPreset::kMayaLike);
  const int L = Qt::LeftButton, M = Qt::MiddleButton, R = Qt::RightButton;
  const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
  QTest::newRow("KYR middle") << kyr << M << none << "orbit";
  QTest::newRow("KYR shift middle") << kyr << M << shift << "pan";
  QTest::newRow("KYR alt left") << kyr << L << alt << "orbit";
  QTest::newRow("KYR alt shift left") << kyr << L << (alt | shift) << "pan";
  QTest::newRow("Blender middle") << blender << M << none << "orbit";
  QTest::newRow("Blender shift middle") << blender << M << shift << "pan";
  QTest::newRow("Blender ctrl middle") << blender << M << ctrl << "zoom";
  QTest::newRow("Maya alt left") << maya << L << alt << "orbit";
  QTest::newRow("Maya alt middle") << maya << M << alt << "pan";
  QTest::newRow("Maya alt right") << maya << R << alt << "zoom";
  QTest::newRow("Maya middle alone") << maya << M << none << "nothing";
}

void ViewNavigationTest::gesturesOfEachPreset() {
  QFETCH(int, preset);
  QFETCH(int, button);
  QFETCH(int, modifiers);
  QFETCH(QString, does);
  auto ed = WithCube(NavigationPreset(preset));
  const int ay = Bar(*ed, "ScrollBar5"), ax = Bar(*ed, "ScrollBar4");
  const int mx = Bar(*ed, "ScrollBar1"), my = Bar(*ed, "ScrollBar2"), mz = Bar(*ed, "ScrollBar3");
  // Right by 50 plane pixels, then down by 30.
  Drag(*ed, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), 50, 0);
  Drag(*ed, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), 0, -30);
  QCOMPARE(ed->objects().SelectedFaceCount, 0);  // no drag picks
  if (does == QLatin1String("orbit")) {
    QCOMPARE(Bar(*ed, "ScrollBar5"), ay + 40);  // 0.8 units a pixel
    QCOMPARE(Bar(*ed, "ScrollBar4"), (ax + 24) % 512);
    // The label follows the bar.
    QCOMPARE(Find<QLabel>(ed->menuObject, "Label17")->text(), QString::number(ay + 40));
  } else if (does == QLatin1String("pan")) {
    QCOMPARE(Bar(*ed, "ScrollBar1"), mx + 50);
    QCOMPARE(Bar(*ed, "ScrollBar2"), my - 30);
    QCOMPARE(Bar(*ed, "ScrollBar5"), ay);
  } else if (does == QLatin1String("zoom")) {
    QVERIFY(ed->objRender->zoom() > 1.0);  // dragged up: nearer, by the view's own zoom
    QCOMPARE(Bar(*ed, "ScrollBar3"), mz);
    QCOMPARE(Bar(*ed, "ScrollBar5"), ay);
  } else {
    QCOMPARE(Bar(*ed, "ScrollBar5"), ay);
    QCOMPARE(Bar(*ed, "ScrollBar1"), mx);
    QCOMPARE(Bar(*ed, "ScrollBar3"), mz);
  }
}

void ViewNavigationTest::wheelZoomsTowardTheCursor() {
  auto ed = WithCube();
  const int mz = Bar(*ed, "ScrollBar3");
  // At the middle: nearer by the view's own zoom, nothing moves sideways, "Move Z:" stays.
  Wheel(*ed, 200, 200, 1);
  QCOMPARE(ed->objRender->zoom(), kyr::kZoomPerStep);
  QCOMPARE(Bar(*ed, "ScrollBar3"), mz);
  QCOMPARE(Bar(*ed, "ScrollBar1"), 0);
  QCOMPARE(Bar(*ed, "ScrollBar2"), 0);
  // Right of the middle: the picture moves left, so the point under the cursor stays there.
  Wheel(*ed, 300, 200, 2);
  QVERIFY(Bar(*ed, "ScrollBar1") < 0);
  QCOMPARE(Bar(*ed, "ScrollBar2"), 0);
  Wheel(*ed, 300, 200, -2);
  QVERIFY(std::abs(ed->objRender->zoom() - kyr::kZoomPerStep) < 1e-9);
  QVERIFY(std::abs(Bar(*ed, "ScrollBar1")) <= 1);
  // Home frames at zoom 1.
  Wheel(*ed, 200, 200, 4);
  QTest::keyClick(ed->objRender, Qt::Key_Home);
  QCOMPARE(ed->objRender->zoom(), 1.0);
}

void ViewNavigationTest::viewFillsTheMainWindowAtAnyScale() {
  // Run also with QT_SCALE_FACTOR=2 (ctest does): the picture has the device pixels.
  EditorOptions options;
  options.hosting = Hosting::Main;
  auto ed = StartEditor(options);
  Click(ed->main, "View_Obj");
  PutCube(ed->objects(), 0);
  ShowPutObject(*ed);
  TObj_Render* view = ed->objRender;
  QVERIFY(view->sizeFree());
  ed->workspace()->mainWindow()->resize(1000, 700);
  QCoreApplication::processEvents();
  QVERIFY(view->width() > 400 && view->height() > 300);
  const QSize picture = view->pictureSize();
  const qreal ratio = view->devicePixelRatioF();
  QCOMPARE(picture, QSize(qRound(view->width() * ratio), qRound(view->height() * ratio)));
  QCOMPARE(ed->objects().frame_width, picture.width());
  QCOMPARE(ed->objects().frame_height, picture.height());
  QCOMPARE(ed->objects().object_view.width, picture.width());
  QCOMPARE(view->presentation()->picture().size(), picture);
  // A click picks the face under the cursor at this size: the cube's front, in the middle.
  QTest::mouseClick(view->presentation(), Qt::LeftButton, {}, view->presentation()->rect().center());
  QCOMPARE(ed->objects().SelectedFaceCount, 1);
  // The classic windows draw the classic picture again.
  ed->workspace()->SwitchTo(Hosting::Classic, false);
  QCOMPARE(ed->objects().frame_width, 400);
  QVERIFY(!view->sizeFree());
  QCOMPARE(view->size(), QSize(398, 398));
}

void ViewNavigationTest::keysGiveViewsFramesAndTurns() {
  auto ed = WithCube();
  QWidget* v = ed->objRender;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int ax, ay;
  };
  const Case cases[] = {{Qt::Key_3, Qt::KeypadModifier, 0, 128},
                        {Qt::Key_3, Qt::KeypadModifier | Qt::ControlModifier, 0, 384},
                        {Qt::Key_7, Qt::KeypadModifier, 384, 0},
                        {Qt::Key_7, Qt::KeypadModifier | Qt::ControlModifier, 128, 0},
                        {Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier, 0, 256},
                        {Qt::Key_1, Qt::KeypadModifier, 0, 0}};
  for (const Case& c : cases) {
    QTest::keyClick(v, Qt::Key(c.key), c.modifiers);
    QCOMPARE(Bar(*ed, "ScrollBar4"), c.ax);
    QCOMPARE(Bar(*ed, "ScrollBar5"), c.ay);
  }
  // The arrows turn by 15 degrees (21 of 512).
  QTest::keyClick(v, Qt::Key_Right);
  QCOMPARE(Bar(*ed, "ScrollBar5"), 21);
  QTest::keyClick(v, Qt::Key_Up);
  QCOMPARE(Bar(*ed, "ScrollBar4"), 512 - 21);
  // Numpad 5: perspective on and off.
  auto* perspective = Find<QToolButton>(ed->menuObject, "SpeedButton21");
  const bool was = perspective->isChecked();
  QTest::keyClick(v, Qt::Key_5, Qt::KeypadModifier);
  QCOMPARE(perspective->isChecked(), !was);
  QTest::keyClick(v, Qt::Key_5, Qt::KeypadModifier);
  // Home: the cube whole in the middle (its half diagonal about 170 pixels).
  Find<QScrollBar>(ed->menuObject, "ScrollBar1")->setValue(90);
  QTest::keyClick(v, Qt::Key_Home);
  QCOMPARE(Bar(*ed, "ScrollBar1"), 0);
  const kyr::ViewControls view = ed->menuObject->ReadViewControls();
  double e = 1;
  kyr::ProjectPoint(view, {0, 0, 0}, &e);
  QVERIFY(std::abs(60 * std::sqrt(3.0) / e - 170) < 3);
}

void ViewNavigationTest::rightButtonMenuAndPreferences() {
  QTemporaryDir dir;
  EditorOptions options;
  options.settings_file = dir.filePath(QStringLiteral("kyr.ini"));
  auto ed = StartEditor(options);
  Click(ed->main, "View_Obj");
  PutCube(ed->objects(), 0);
  ShowPutObject(*ed);
  QTest::mouseClick(View(*ed), Qt::RightButton, {}, At(*ed, 200, 200));
  QMenu* menu = ed->objRender->navigationMenu();
  QVERIFY(menu->isVisible());
  // Its entries do what their keys do.
  menu->findChild<QAction*>(QStringLiteral("MenuViewRight"))->trigger();
  menu->close();
  QCOMPARE(Bar(*ed, "ScrollBar5"), 128);
  // Preferences: Maya-like, kept in the settings and followed at once.
  menu->findChild<QAction*>(QStringLiteral("MenuPreferences"))->trigger();
  auto* dialog = ed->DialogParent()->findChild<QDialog*>(QStringLiteral("PreferencesDialog"));
  QVERIFY(dialog && dialog->isVisible());
  auto* preset = Find<QComboBox>(dialog, "NavigationPreset");
  preset->setCurrentText(QStringLiteral("Maya-like"));
  dialog->accept();
  QCOMPARE(ed->objRender->navigation().preset, NavigationPreset::kMayaLike);
  QCOMPARE(QSettings(options.settings_file, QSettings::IniFormat).value("view/navigation").toString(),
           QStringLiteral("Maya-like"));
  const int ay = Bar(*ed, "ScrollBar5");
  Drag(*ed, Qt::LeftButton, Qt::AltModifier, 50, 0);
  QCOMPARE(Bar(*ed, "ScrollBar5"), ay + 40);
  // A new editor starts with the choice.
  auto again = StartEditor(options);
  QCOMPARE(again->objRender->navigation().preset, NavigationPreset::kMayaLike);
}

QTEST_MAIN(ViewNavigationTest)
#include "test_view_navigation.moc"
