// Face selection as the user does it: mouse clicks and box drags on the object view, "Face",
// "ALL", "Non." and "Inv.", and the face-operation buttons that follow the selection.
//
// The faces are laid out on the screen with a parallel view and "Move Z:" at −1, where screen
// x = 200 − model x and screen y = 200 − model y, so every corner's place is known by hand.
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "model/normals.h"
#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Faces (screen corners, depth): 0 under 1 at (110, 150); 2 turned away; 3 textured.
const std::vector<Tri> kScene = {
    {100, 100, 200, 200, 100, 200, 0, kShadeFlat},
    {90, 140, 160, 140, 90, 210, 10, kShadeFlat},
    {300, 300, 300, 350, 350, 300, 0, kShadeFlat},
    {250, 50, 350, 50, 250, 150, 0, kShadeTextured},
};

// The editor with the scene, the "Texture" page of the object menu up and the view shown.
std::unique_ptr<Editor> WithScene(const std::vector<Tri>& tris = kScene) {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  PutScreenTriangles(ed->objects(), tris);
  ShowPutObject(*ed);
  return ed;
}

QWidget* View(Editor& ed) { return ed.objRender->presentation(); }

// The widget position over plane pixel (x, y): the 400 by 400 picture is stretched over the view.
QPoint At(Editor& ed, int x, int y) {
  const int w = View(ed)->width(), h = View(ed)->height();
  return QPoint((x * w + 399) / 400, (y * h + 399) / 400);
}

void ClickAt(Editor& ed, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(View(ed), button, {}, At(ed, x, y));
}

// "Face" down, then a drag from one plane pixel to another.
void DragBox(Editor& ed, int x1, int y1, int x2, int y2) {
  Click(ed.menuObject, "SpeedButton15");
  QTest::mousePress(View(ed), Qt::LeftButton, {}, At(ed, x1, y1));
  QTest::mouseMove(View(ed), At(ed, (x1 + x2) / 2, (y1 + y2) / 2));
  QTest::mouseRelease(View(ed), Qt::LeftButton, {}, At(ed, x2, y2));
}

std::vector<int> Flags(Editor& ed, int n = 4) {
  return std::vector<int>(ed.objects().SelectionFlags.begin(), ed.objects().SelectionFlags.begin() + n);
}

// Environment "Apply" and "Remove", "Invert", transparency "Apply" and "Remove", "Adjust".
constexpr const char* kFaceButtons[] = {"BitBtn13", "BitBtn18", "BitBtn17", "BitBtn23", "BitBtn19", "SpeedButton10"};

QString EnabledButtons(Editor& ed) {
  QStringList on;
  for (const char* name : kFaceButtons)
    if (Find<QWidget>(ed.menuObject, name)->isEnabled()) on << QString::fromLatin1(name);
  return on.join(QLatin1Char(' '));
}

bool PixelIsWhite(const QImage& picture, int x, int y) { return picture.pixel(x, y) == qRgb(255, 255, 255); }

}  // namespace

class FaceSelectionTest : public QObject {
  Q_OBJECT
 private slots:
  void selectGroupFollowsTheImport();
  void pickTwiceSelectsThenDeselects();
  void pickOnOverlapTogglesTheFrontFace();
  void pickOnEmptySpaceStillRecounts();
  void leftButtonPicksOthersDoNot();
  void boxes_data();
  void boxes();
  void boxPutsFaceUpAndNeedsANewPress();
  void rubberBandOnThePlaneOnly();
  void allWithFacesTurnedAway();
  void adjustOnlyForOneTexturedFace();
  void noneDisablesTheFaceButtons();
  void invertFlipsEveryFlag();
};

void FaceSelectionTest::selectGroupFollowsTheImport() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  for (const char* name : {"SpeedButton15", "BitBtn1", "BitBtn2", "BitBtn4"})
    QVERIFY(!Find<QWidget>(ed->menuObject, name)->isEnabled());
  PutScreenTriangles(ed->objects(), kScene);
  ed->menuObject->OnFrameGeometryChanged(0, 0);
  for (const char* name : {"SpeedButton15", "BitBtn1", "BitBtn2", "BitBtn4"})
    QVERIFY(Find<QWidget>(ed->menuObject, name)->isEnabled());
}

void FaceSelectionTest::pickTwiceSelectsThenDeselects() {
  auto ed = WithScene();
  ClickAt(*ed, 180, 190);
  QCOMPARE(Flags(*ed), (std::vector<int>{1, 0, 0, 0}));
  QCOMPARE(int(ed->objects().SelectedFaceCount), 1);
  QCOMPARE(EnabledButtons(*ed), QStringLiteral("BitBtn18 BitBtn17 BitBtn23 BitBtn19"));
  ClickAt(*ed, 180, 190);
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 0}));
  QCOMPARE(EnabledButtons(*ed), QString());
  // The view shows the picture again, not the black of the pick.
  QVERIFY(ed->objRender->presentation()->picture().pixel(At(*ed, 180, 190)) != qRgb(0, 0, 0));
}

void FaceSelectionTest::pickOnOverlapTogglesTheFrontFace() {
  auto ed = WithScene();
  ClickAt(*ed, 110, 150);
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 1, 0, 0}));
}

void FaceSelectionTest::pickOnEmptySpaceStillRecounts() {
  auto ed = WithScene();
  ed->objects().SelectionFlags[3] = 1;  // selected before the count knew it
  QCOMPARE(EnabledButtons(*ed), QString());
  ClickAt(*ed, 20, 380);
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 1}));
  QCOMPARE(int(ed->objects().SelectedFaceCount), 1);
  QCOMPARE(EnabledButtons(*ed), QStringLiteral("BitBtn18 BitBtn17 BitBtn23 BitBtn19 SpeedButton10"));
}

void FaceSelectionTest::leftButtonPicksOthersDoNot() {
  auto ed = WithScene();
  // The right button opens the view's menu, the middle one turns the view: neither picks.
  ClickAt(*ed, 300, 60, Qt::RightButton);
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 0}));
  ed->objRender->navigationMenu()->close();
  ClickAt(*ed, 300, 60, Qt::MiddleButton);
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 0}));
  ClickAt(*ed, 300, 60);
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 1}));
}

void FaceSelectionTest::boxes_data() {
  QTest::addColumn<QRect>("drag");  // from (left, top) to (right, bottom) as dragged
  QTest::addColumn<std::vector<int>>("before");
  QTest::addColumn<std::vector<int>>("after");
  using V = std::vector<int>;
  QTest::newRow("around face 3") << QRect(QPoint(240, 40), QPoint(360, 160)) << V{0, 0, 0, 0} << V{0, 0, 0, 1};
  QTest::newRow("dragged up-left") << QRect(QPoint(360, 160), QPoint(240, 40)) << V{0, 0, 0, 0} << V{0, 0, 0, 0};
  QTest::newRow("corner on the edge") << QRect(QPoint(250, 40), QPoint(360, 160)) << V{0, 0, 0, 0} << V{0, 0, 0, 0};
  QTest::newRow("cuts a face") << QRect(QPoint(240, 40), QPoint(300, 160)) << V{0, 0, 0, 0} << V{0, 0, 0, 0};
  QTest::newRow("over selected faces") << QRect(QPoint(80, 90), QPoint(210, 220)) << V{1, 1, 0, 1} << V{0, 0, 0, 1};
  QTest::newRow("ends outside the view") << QRect(QPoint(240, 40), QPoint(420, 430)) << V{0, 0, 0, 0} << V{0, 0, 0, 1};
}

void FaceSelectionTest::boxes() {
  QFETCH(QRect, drag);
  QFETCH(std::vector<int>, before);
  QFETCH(std::vector<int>, after);
  auto ed = WithScene();
  for (int i = 0; i < 4; ++i) ed->objects().SelectionFlags[i] = static_cast<uint8_t>(before[i]);
  DragBox(*ed, drag.left(), drag.top(), drag.right(), drag.bottom());
  QCOMPARE(Flags(*ed), after);
}

void FaceSelectionTest::boxPutsFaceUpAndNeedsANewPress() {
  auto ed = WithScene();
  DragBox(*ed, 240, 40, 360, 160);
  QVERIFY(!Find<QToolButton>(ed->menuObject, "SpeedButton15")->isChecked());
  // The next drag without "Face" is a pick at its press point, not a box.
  QTest::mousePress(View(*ed), Qt::LeftButton, {}, At(*ed, 20, 380));
  QTest::mouseRelease(View(*ed), Qt::LeftButton, {}, At(*ed, 380, 380));
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 1}));
}

void FaceSelectionTest::rubberBandOnThePlaneOnly() {
  auto ed = WithScene();
  const std::vector<uint8_t> frame = ed->objects().frame_buffer;
  Click(ed->menuObject, "SpeedButton15");
  QTest::mousePress(View(*ed), Qt::LeftButton, {}, At(*ed, 20, 220));
  QTest::mouseMove(View(*ed), At(*ed, 80, 300));
  const QImage& picture = ed->objRender->presentation()->picture();
  QVERIFY(picture.width() >= 399 && picture.height() >= 399);  // the presented source rectangle
  QVERIFY(PixelIsWhite(picture, 50, 220));  // top edge
  QVERIFY(PixelIsWhite(picture, 50, 300));  // bottom edge
  QVERIFY(PixelIsWhite(picture, 20, 260));  // left edge
  QVERIFY(PixelIsWhite(picture, 80, 260));  // right edge
  QVERIFY(ed->objects().frame_buffer == frame);
  // Moving on removes the band drawn before.
  QTest::mouseMove(View(*ed), At(*ed, 60, 280));
  QVERIFY(!PixelIsWhite(ed->objRender->presentation()->picture(), 50, 300));
  QTest::mouseRelease(View(*ed), Qt::LeftButton, {}, At(*ed, 60, 280));
  QVERIFY(!PixelIsWhite(ed->objRender->presentation()->picture(), 50, 220));
}

void FaceSelectionTest::allWithFacesTurnedAway() {
  // Ten faces in a row, 2, 5, 7 and 9 turned away.
  std::vector<Tri> tris;
  for (int i = 0; i < 10; ++i) {
    const int x = 10 + 35 * i;
    const bool away = i == 2 || i == 5 || i == 7 || i == 9;
    tris.push_back(away ? Tri{x, 10, x, 40, x + 30, 10, 0, kShadeFlat} : Tri{x, 10, x + 30, 10, x, 40, 0, kShadeFlat});
  }
  auto ed = WithScene(tris);
  Click(ed->menuObject, "BitBtn1");
  QCOMPARE(Flags(*ed, 10), std::vector<int>(10, 1));
  QCOMPARE(int(ed->objects().SelectedFaceCount), 6);
  Click(ed->menuObject, "BitBtn2");
  Click(ed->menuObject, "SpeedButton2");
  Click(ed->menuObject, "SpeedButton18");  // "Back faced"
  Click(ed->menuObject, "SpeedButton1");
  Click(ed->menuObject, "BitBtn1");
  QCOMPARE(int(ed->objects().SelectedFaceCount), 10);
}

void FaceSelectionTest::adjustOnlyForOneTexturedFace() {
  auto ed = WithScene();
  auto* adjust = Find<QWidget>(ed->menuObject, "SpeedButton10");
  ClickAt(*ed, 180, 190);  // a flat face
  QVERIFY(!adjust->isEnabled());
  ClickAt(*ed, 180, 190);
  ClickAt(*ed, 300, 60);  // the textured face
  QVERIFY(adjust->isEnabled());
  ClickAt(*ed, 180, 190);  // two faces
  QVERIFY(!adjust->isEnabled());
  // "ALL" leaving one face counted enables it whatever that face is.
  PutScreenTriangles(ed->objects(), {kScene[0]});
  Click(ed->menuObject, "BitBtn1");
  QVERIFY(adjust->isEnabled());
}

void FaceSelectionTest::noneDisablesTheFaceButtons() {
  auto ed = WithScene();
  for (const char* name : kFaceButtons) Find<QWidget>(ed->menuObject, name)->setEnabled(true);
  Click(ed->menuObject, "BitBtn2");  // nothing was selected
  QCOMPARE(EnabledButtons(*ed), QString());
  ClickAt(*ed, 300, 60);
  Click(ed->menuObject, "BitBtn2");
  QCOMPARE(EnabledButtons(*ed), QString());
  QCOMPARE(Flags(*ed), (std::vector<int>{0, 0, 0, 0}));
  QCOMPARE(int(ed->objects().SelectedFaceCount), 0);
}

void FaceSelectionTest::invertFlipsEveryFlag() {
  auto ed = WithScene();
  ClickAt(*ed, 300, 60);
  Click(ed->menuObject, "BitBtn4");
  QCOMPARE(Flags(*ed), (std::vector<int>{1, 1, 1, 0}));
  QCOMPARE(int(ed->objects().SelectedFaceCount), 2);  // face 2 is turned away
}

QTEST_MAIN(FaceSelectionTest)
#include "test_face_selection.moc"
