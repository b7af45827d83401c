// Texture mapping from the object menu and the material window's handles, driven as the user
// does: a face picked in the view, "P" / "S" / "C" / "B" and "Apply", "Adjust" with handle drags,
// the object view's menu of mapping tools, "Checker" and "Layout".
#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QtTest>

#include "io/file_io.h"
#include "texture/checker.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Face 0 flat; face 1 textured in slot 1 with corners (10, 20), (40, 20), (10, 50).
const std::vector<Tri> kScene = {
    {100, 100, 200, 200, 100, 200, 0, kShadeFlat},
    {250, 50, 350, 50, 250, 150, 0, kShadeTextured},
};

// The editor with the scene in a parallel view, slot 0 empty and slot 1 a 256 by 128 image,
// both menus open, the object menu on its "Texture" page.
std::unique_ptr<Editor> WithScene() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutScreenTriangles(ed->objects(), kScene);
  Face& f = ed->objects().face_array[0][1];
  f[kTextureSlot] = 1;
  const int16_t uv[6] = {10, 20, 40, 20, 10, 50};
  for (int i = 0; i < 6; ++i) f[kU0 + i] = uv[i];
  mapping_lib& m = ed->maps();
  Click(ed->menuMap, "BitBtn5");
  Click(ed->menuMap, "BitBtn5");
  m.texture_kind[1] = kTextureImage;
  m.texture_width[1] = 256;
  m.texture_height[1] = 128;
  m.pixel_data[1].assign(256 * 128 * 3, 120);
  Click(ed->menuMap, "BitBtn2");  // slot 1 current
  ShowPutObject(*ed);
  ed->hub()->MarkClean();
  return ed;
}

void PickAt(Editor& ed, int x, int y) {
  QWidget* view = ed.objRender->presentation();
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint((x * view->width() + 399) / 400, (y * view->height() + 399) / 400));
}

bool Enabled(QWidget* form, const char* name) { return Find<QWidget>(form, name)->isEnabled(); }
bool Down(QWidget* form, const char* name) { return Find<QToolButton>(form, name)->isChecked(); }
QWidget* HandleOf(Editor& ed, int k) { return Find<QWidget>(ed.mapRender, QStringLiteral("Shape%1").arg(k).toLatin1()); }

// Presses handle k at (2, 2) of its square and releases it (dx, dy) away.
void DragHandle(Editor& ed, int k, int dx, int dy) {
  QWidget* h = HandleOf(ed, k);
  QTest::mousePress(h, Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(2 + dx, 2 + dy));
}

}  // namespace

class MappingTest : public QObject {
  Q_OBJECT
 private slots:
  void planarFromTheView();
  void letterButtonsAndApply();
  void emptySlotIsRefused();
  void cylindricalMapsTheFace();
  void environmentApplyAndRemove();
  void adjustShowsTheHandlesAndDragsMoveTheCorner();
  void zoomedHandlesStayOnTheirTexels();
  void repaintShowsTheCurrentSlotAtItsSize();
  void handlesAtTheEdgesAreDrawnWhole();
  void boxMappingFromTheLetterButton();
  void viewMenuTurnsMirrorsAndCopies();
  void checkerAndLayout();
};

void MappingTest::planarFromTheView() {
  auto ed = WithScene();
  PickAt(*ed, 180, 190);  // face 0
  QVERIFY(Enabled(ed->menuObject, "SpeedButton6"));
  Click(ed->menuObject, "SpeedButton6");  // "P": the planar frame is drawn
  QVERIFY(Enabled(ed->menuObject, "BitBtn3"));
  // The 256 by 128 frame: its top line at row 200 − 64.
  QCOMPARE(ed->objRender->presentation()->picture().pixel(150, 136), qRgb(0, 255, 0));
  Click(ed->menuObject, "BitBtn3");
  const Face& f = ed->objects().face_array[0][0];
  // Corners at (100, 100), (200, 200), (100, 200): u = x − 72, v = y − 136.
  const int16_t want[6] = {28, -36, 128, 64, 28, 64};
  for (int i = 0; i < 6; ++i) QCOMPARE(f[kU0 + i], want[i]);
  QCOMPARE(f[kTextureSlot], int16_t(1));
  QCOMPARE(f[kShadingKind], int16_t(kShadeTextured));
  QVERIFY(!Down(ed->menuObject, "SpeedButton6"));
  QVERIFY(!Enabled(ed->menuObject, "BitBtn3"));
  QVERIFY(ed->hub()->modified());
  // The frame left the view with the mapping's own render.
  QVERIFY(ed->objRender->presentation()->picture().pixel(150, 136) != qRgb(0, 255, 0));
}

void MappingTest::letterButtonsAndApply() {
  auto ed = WithScene();
  Click(ed->menuObject, "SpeedButton7");  // "S"
  QVERIFY(Enabled(ed->menuObject, "BitBtn3"));
  Click(ed->menuObject, "SpeedButton8");  // "C" puts "S" up
  QVERIFY(!Down(ed->menuObject, "SpeedButton7"));
  QVERIFY(Enabled(ed->menuObject, "BitBtn3"));
  Click(ed->menuObject, "SpeedButton8");  // a second click puts it up
  QVERIFY(!Enabled(ed->menuObject, "BitBtn3"));
  // "Apply" with no face selected changes nothing but still puts the letters up, and the
  // planar frame goes with "P".
  Click(ed->menuObject, "SpeedButton6");
  QCOMPARE(ed->objRender->presentation()->picture().pixel(150, 136), qRgb(0, 255, 0));
  Click(ed->menuObject, "BitBtn3");
  QVERIFY(!ed->hub()->modified());
  QVERIFY(!Down(ed->menuObject, "SpeedButton6"));
  QVERIFY(ed->objRender->presentation()->picture().pixel(150, 136) != qRgb(0, 255, 0));
}

void MappingTest::emptySlotIsRefused() {
  auto ed = WithScene();
  PickAt(*ed, 180, 190);
  Click(ed->menuMap, "BitBtn1");  // back to the empty slot 0
  const Face before = ed->objects().face_array[0][0];
  Click(ed->menuObject, "SpeedButton6");
  Click(ed->menuObject, "BitBtn3");
  QMessageBox* why = ed->menuObject->mappingRefusal();
  QVERIFY(why != nullptr && why->isVisible());
  QVERIFY2(why->text().contains(QStringLiteral("no image")), qPrintable(why->text()));
  QVERIFY(std::memcmp(&before, &ed->objects().face_array[0][0], sizeof(Face)) == 0);
  QVERIFY(!ed->hub()->modified());
  why->close();
}

void MappingTest::cylindricalMapsTheFace() {
  auto ed = WithScene();
  PickAt(*ed, 180, 190);
  Click(ed->menuObject, "SpeedButton8");
  Click(ed->menuObject, "BitBtn3");
  const Face& f = ed->objects().face_array[0][0];
  QCOMPARE(f[kShadingKind], int16_t(kShadeTextured));
  QCOMPARE(f[kTextureSlot], int16_t(1));
  // Normals (0, 0, 127) face away from the viewer: θ = atan2(0, −127) = π, u = W − 1 at most.
  QCOMPARE(f[kU0], int16_t(255));
  QCOMPARE(f[kV0], int16_t(0));    // the top corner
  QCOMPARE(f[kV1], int16_t(127));  // the bottom corner
  QVERIFY(ed->hub()->modified());
}

void MappingTest::environmentApplyAndRemove() {
  auto ed = WithScene();
  mapping_lib& m = ed->maps();
  m.texture_height[1] = 256;
  m.pixel_data[1].assign(256 * 256 * 3, 60);
  PickAt(*ed, 180, 190);
  QVERIFY(Enabled(ed->menuObject, "BitBtn13"));
  Click(ed->menuObject, "BitBtn13");
  QCOMPARE(ed->objects().face_array[0][0][kEnvOn], int16_t(1));
  QCOMPARE(ed->objects().face_array[0][0][kEnvSlot], int16_t(1));
  QCOMPARE(ed->objects().face_array[0][0][kShadingKind], int16_t(kShadeFlat));
  Click(ed->menuObject, "BitBtn18");
  QCOMPARE(ed->objects().face_array[0][0][kEnvOn], int16_t(0));
  QCOMPARE(ed->objects().face_array[0][0][kEnvSlot], int16_t(0));
}

void MappingTest::adjustShowsTheHandlesAndDragsMoveTheCorner() {
  auto ed = WithScene();
  Click(ed->menuMap, "BitBtn1");  // slot 0 current: "Adjust" brings the face's slot back
  PickAt(*ed, 300, 60);           // the textured face
  QVERIFY(Enabled(ed->menuObject, "SpeedButton10"));
  Click(ed->menuObject, "SpeedButton10");
  QVERIFY(!ed->menuMap->isEnabled());
  QCOMPARE(ed->maps().current_texture, 1);
  QVERIFY(ed->mapRender->isVisible());  // the face's picture, under its handles
  // Handle k stands centred one texel left of and above its corner's (u, v).
  const QPoint centres[3] = {{9, 19}, {39, 19}, {9, 49}};
  for (int k = 1; k <= 3; ++k) {
    QVERIFY(HandleOf(*ed, k)->isVisible());
    QCOMPARE(HandleOf(*ed, k)->geometry(), QRect(centres[k - 1] - QPoint(2, 2), QSize(5, 5)));
  }
  const int presents = ed->objRender->presentation()->presentCount();
  DragHandle(*ed, 1, 3, -1);
  const Face& f = ed->objects().face_array[0][1];
  QCOMPARE(f[kU0], int16_t(13));
  QCOMPARE(f[kV0], int16_t(19));
  QCOMPARE(HandleOf(*ed, 1)->pos(), QPoint(10, 16));
  QVERIFY(ed->objRender->presentation()->presentCount() > presents);
  QVERIFY(ed->hub()->modified());
  Click(ed->menuObject, "SpeedButton10");  // up
  QVERIFY(ed->menuMap->isEnabled());
  // A press while "Adjust" is up moves nothing.
  DragHandle(*ed, 2, 5, 5);
  QCOMPARE(f[kU1], int16_t(40));
}

void MappingTest::zoomedHandlesStayOnTheirTexels() {
  auto ed = WithScene();
  Click(ed->menuMap, "SpeedButton5");  // "Zoom"
  PickAt(*ed, 300, 60);
  Click(ed->menuObject, "SpeedButton10");
  QCOMPARE(HandleOf(*ed, 2)->geometry(), QRect(QPoint(78 - 2, 38 - 2), QSize(5, 5)));
  DragHandle(*ed, 2, 6, -2);
  QCOMPARE(ed->objects().face_array[0][1][kU1], int16_t(43));
  QCOMPARE(ed->objects().face_array[0][1][kV1], int16_t(19));
  QCOMPARE(HandleOf(*ed, 2)->pos(), QPoint(84 - 2, 36 - 2));
}

void MappingTest::repaintShowsTheCurrentSlotAtItsSize() {
  auto ed = WithScene();
  Click(ed->menuMap, "SpeedButton1");  // "Map": the 256 by 128 image
  QVERIFY(QTest::qWaitForWindowExposed(ed->mapRender));
  QCOMPARE(ed->mapRender->size(), QSize(256, 128));
  // The slot's picture grows behind the view's back (as a loaded image of another size does).
  ed->maps().texture_height[1] = 256;
  ed->maps().pixel_data[1].assign(256 * 256 * 3, 120);
  const int presents = ed->mapRender->presentation()->presentCount();
  ed->mapRender->presentation()->repaint();
  QCOMPARE(ed->mapRender->presentation()->presentCount(), presents + 1);
  QCOMPARE(ed->mapRender->size(), QSize(256, 256));
}

void MappingTest::handlesAtTheEdgesAreDrawnWhole() {
  auto ed = WithScene();
  Face& f = ed->objects().face_array[0][1];
  PickAt(*ed, 300, 60);
  for (bool zoomed : {false, true}) {
    // Corners on v = 0 stand on the picture's last row, u = 0 on its last column, (1, 1) on its
    // first pixel: each square leans inwards and shows whole.
    const int16_t uv[6] = {5, 0, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) f[kU0 + i] = uv[i];
    if (zoomed) Click(ed->menuMap, "SpeedButton5");
    Click(ed->menuObject, "SpeedButton10");  // "Adjust" down
    const int scale = zoomed ? 2 : 1;
    const QRect picture(0, 0, 256 * scale, 128 * scale);
    QCOMPARE(ed->mapRender->presentation()->rect(), picture);
    const QRect want[3] = {{4 * scale - 2, 128 * scale - 5, 5, 5}, {256 * scale - 5, 128 * scale - 5, 5, 5}, {0, 0, 5, 5}};
    for (int k = 1; k <= 3; ++k) {
      QVERIFY(HandleOf(*ed, k)->isVisible());
      QCOMPARE(HandleOf(*ed, k)->geometry(), want[k - 1]);
      QVERIFY(picture.contains(HandleOf(*ed, k)->geometry()));
    }
    // A drag still moves its corner by the distance dragged.
    DragHandle(*ed, 2, 3 * scale, 2 * scale);
    QCOMPARE(f[kU1], int16_t(3));
    QCOMPARE(f[kV1], int16_t(2));
    Click(ed->menuObject, "SpeedButton10");  // up
  }
}

namespace {

Face FaceOf(Editor& ed, int i) { return ed.objects().face_array[0][i]; }
bool SameFace(const Face& a, const Face& b) { return std::memcmp(&a, &b, sizeof(Face)) == 0; }

std::array<int16_t, 6> Coordinates(const Face& f) {
  std::array<int16_t, 6> uv;
  for (int i = 0; i < 6; ++i) uv[i] = f[kU0 + i];
  return uv;
}

// Opens the object view's menu with Ctrl and the right button at plane pixel (x, y).
QMenu* OpenViewMenu(Editor& ed, int x, int y) {
  QWidget* view = ed.objRender->presentation();
  QTest::mouseClick(view, Qt::RightButton, Qt::ControlModifier, QPoint(x * view->width() / 400, y * view->height() / 400));
  return ed.objRender->mappingMenu();
}

QAction* MenuAction(Editor& ed, const char* name) {
  return ed.objRender->mappingMenu()->findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

void MappingTest::boxMappingFromTheLetterButton() {
  auto ed = WithScene();
  PickAt(*ed, 180, 190);  // face 0, turned towards the viewer
  const Face before = FaceOf(*ed, 0);
  QVERIFY(Enabled(ed->menuObject, "SpeedButtonB"));
  Click(ed->menuObject, "SpeedButton6");
  Click(ed->menuObject, "SpeedButtonB");  // "B" puts "P" up
  QVERIFY(!Down(ed->menuObject, "SpeedButton6"));
  QVERIFY(Enabled(ed->menuObject, "BitBtn3"));
  Click(ed->menuObject, "BitBtn3");
  // A face towards the viewer gets the planar mapping's coordinates.
  QCOMPARE(Coordinates(FaceOf(*ed, 0)), (std::array<int16_t, 6>{28, -36, 128, 64, 28, 64}));
  QCOMPARE(FaceOf(*ed, 0)[kShadingKind], int16_t(kShadeTextured));
  QVERIFY(!Down(ed->menuObject, "SpeedButtonB"));
  QVERIFY(!Enabled(ed->menuObject, "BitBtn3"));
  QCOMPARE(QString::fromStdString(ed->hub()->undo().UndoName()), QStringLiteral("Box mapping of 1 face"));
  ed->hub()->Undo();
  QVERIFY(SameFace(FaceOf(*ed, 0), before));
  QVERIFY(!ed->hub()->modified());
}

void MappingTest::viewMenuTurnsMirrorsAndCopies() {
  auto ed = WithScene();
  // Ctrl and the right button open the menu and pick nothing; with nothing selected its tools
  // are off.
  QMenu* menu = OpenViewMenu(*ed, 300, 60);
  QVERIFY(menu->isVisible());
  QCOMPARE(ed->objects().SelectedFaceCount, int16_t(0));
  for (QAction* a : menu->actions()) QVERIFY(!a->isEnabled());
  menu->close();

  PickAt(*ed, 300, 60);  // face 1: (10, 20) (40, 20) (10, 50)
  const Face face1 = FaceOf(*ed, 1);
  QVERIFY(OpenViewMenu(*ed, 300, 60)->isVisible());
  QVERIFY(MenuAction(*ed, "MenuRotateClockwise")->isEnabled());
  MenuAction(*ed, "MenuRotateClockwise")->trigger();
  menu->close();
  QCOMPARE(Coordinates(FaceOf(*ed, 1)), (std::array<int16_t, 6>{40, 20, 40, 50, 10, 20}));
  MenuAction(*ed, "MenuMirrorU")->trigger();
  QCOMPARE(Coordinates(FaceOf(*ed, 1)), (std::array<int16_t, 6>{10, 20, 10, 50, 40, 20}));
  MenuAction(*ed, "MenuRotateCounterClockwise")->trigger();
  MenuAction(*ed, "MenuMirrorV")->trigger();
  QCOMPARE(QString::fromStdString(ed->hub()->undo().UndoName()), QStringLiteral("Mirror V of 1 face"));
  for (int i = 0; i < 4; ++i) ed->hub()->Undo();
  QVERIFY(SameFace(FaceOf(*ed, 1), face1));

  // Face 0 picked, then face 1 again: face 1, clicked last, gives face 0 its mapping.
  PickAt(*ed, 300, 60);
  PickAt(*ed, 180, 190);
  PickAt(*ed, 300, 60);
  QCOMPARE(ed->objects().LastPickedFace, int16_t(1));
  MenuAction(*ed, "MenuCopyMapping")->trigger();
  QCOMPARE(Coordinates(FaceOf(*ed, 0)), Coordinates(face1));
  QCOMPARE(FaceOf(*ed, 0)[kTextureSlot], int16_t(1));
  QCOMPARE(FaceOf(*ed, 0)[kShadingKind], int16_t(kShadeTextured));
  QVERIFY(SameFace(FaceOf(*ed, 1), face1));

  // Box mapping straight from the menu, onto the current slot.
  MenuAction(*ed, "MenuBoxMapping")->trigger();
  QCOMPARE(QString::fromStdString(ed->hub()->undo().UndoName()), QStringLiteral("Box mapping of 2 faces"));
  Click(ed->menuMap, "BitBtn1");  // the empty slot 0: box mapping is refused with the reason
  MenuAction(*ed, "MenuBoxMapping")->trigger();
  QMessageBox* why = ed->menuObject->mappingRefusal();
  QVERIFY(why != nullptr && why->isVisible());
  QVERIFY2(why->text().contains(QStringLiteral("no image")), qPrintable(why->text()));
  why->close();
}

void MappingTest::checkerAndLayout() {
  auto ed = WithScene();
  QVERIFY(Enabled(ed->menuMap, "BitBtnChecker"));
  QVERIFY(Enabled(ed->menuMap, "BitBtnLayout"));
  const std::vector<uint8_t> before = ed->maps().pixel_data[1];
  Click(ed->menuObject, "SpeedButton2");
  Click(ed->menuObject, "SpeedButton16");  // "MAP": the faces with their textures
  Click(ed->menuObject, "SpeedButton1");
  const QImage shown = ed->objRender->presentation()->picture();
  Click(ed->menuMap, "BitBtnChecker");
  QCOMPARE(ed->maps().texture_width[1], 256);
  QCOMPARE(ed->maps().texture_height[1], 256);
  QVERIFY(ed->maps().pixel_data[1] == CheckerPicture().pixels);
  // The checker shows in the material view and on face 1 at once.
  QVERIFY(ed->mapRender->isVisible());
  QVERIFY(Down(ed->menuMap, "SpeedButton1"));
  QCOMPARE(ed->menuMap->findChild<QLabel*>(QStringLiteral("Label6"))->text(), QStringLiteral("256"));
  QVERIFY(ed->objRender->presentation()->picture() != shown);
  QCOMPARE(QString::fromStdString(ed->hub()->undo().UndoName()), QStringLiteral("Checker in texture 1"));

  // "Layout": a PNG of the slot with face 1's outline.
  QTemporaryDir dir;
  Click(ed->menuMap, "BitBtnLayout");
  QFileDialog* save = ed->menuMap->layoutDialog();
  QVERIFY(save != nullptr && save->isVisible());
  const QString path = dir.filePath(QStringLiteral("face1.png"));
  save->selectFile(path);
  QMetaObject::invokeMethod(save, "accept");
  std::vector<uint8_t> png;
  std::string error;
  QVERIFY2(ReadWholeFile(path.toStdString(), png, error), error.c_str());
  QImage layout;
  QVERIFY(layout.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  QCOMPARE(layout.size(), QSize(256, 256));
  QCOMPARE(layout.pixel(25, 20), qRgb(255, 0, 255));  // on the edge (10, 20) – (40, 20)
  QCOMPARE(layout.pixel(2, 2), qRgb(0, 0, 0));         // the checker's first digit

  ed->hub()->Undo();
  QVERIFY(ed->maps().pixel_data[1] == before);
  Click(ed->menuMap, "BitBtn1");  // slot 0 holds no image: nothing to lay out
  QVERIFY(!Enabled(ed->menuMap, "BitBtnLayout"));
  QVERIFY(Enabled(ed->menuMap, "BitBtnChecker"));
}

QTEST_MAIN(MappingTest)
#include "test_mapping.moc"
