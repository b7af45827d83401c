// The object menu's "Color", "Normales" and "Transparancy" groups, driven as the user does.
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "ui/change_hub.h"
#include "ui/colour_dialog.h"
#include "ui/editor.h"
#include "ui/gradient_editor.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Face 0 with corners on rows 100, 200, 200; face 1 textured.
const std::vector<Tri> kScene = {
    {100, 100, 200, 200, 100, 200, 0, kShadeFlat},
    {250, 50, 350, 50, 250, 150, 0, kShadeTextured},
};

// Builds the scene every test starts from: the object view, the two triangles of kScene placed on
// screen, then "ALL" so each menu button acts on both faces. MarkClean comes last, so modified()
// in a test is set only by that test's own clicks and not by building the scene.
std::unique_ptr<Editor> WithScene() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  PutScreenTriangles(ed->objects(), kScene);
  ShowPutObject(*ed);
  Click(ed->menuObject, "BitBtn1");  // "ALL"
  ed->hub()->MarkClean();
  return ed;
}

// Reads face i of object 0 by reference, so reading it after a click shows the edited face; copy
// it, as invertTwiceRestores does, to keep an earlier state.
const Face& FaceAt(Editor& ed, int i) { return ed.objects().face_array[0][i]; }

}  // namespace

class ColouringTest : public QObject {
  Q_OBJECT
 private slots:
  void rgbFlatAndGouraud();
  void gradientModeColoursByRow();
  void editOpensTheDialogOfTheMode();
  void invertTwiceRestores();
  void transparencySkipsTexturedFaces();
};

// The checks treat word 2 of a colour as red, word 1 as green and word 0 as blue. "Flat" sets only
// colour 0, while "Gour." switches the shading kind and fills all three corner colours.
void ColouringTest::rgbFlatAndGouraud() {
  auto ed = WithScene();
  Click(ed->menuObject, "SpeedButton19");  // "Flat": paint colour 0, red
  QCOMPARE(FaceAt(*ed, 0)[kShadingKind], int16_t(kShadeFlat));
  QCOMPARE(FaceAt(*ed, 0)[kColour0 + 2], int16_t(255));
  QCOMPARE(FaceAt(*ed, 0)[kColour0], int16_t(0));
  QVERIFY(ed->hub()->modified());
  Click(ed->menuObject, "SpeedButton20");  // "Gour.": red, green, blue corners
  QCOMPARE(FaceAt(*ed, 0)[kShadingKind], int16_t(kShadeCorners));
  QCOMPARE(FaceAt(*ed, 0)[kColour1 + 1], int16_t(255));
  QCOMPARE(FaceAt(*ed, 0)[kColour2], int16_t(255));
}

// In gradient mode a corner's row picks its ramp entry as row minus 72: row 100 gives entry 28 and
// row 200 gives entry 128. The bar drawn at x 201 puts entry k at y 72 + k, so entry 28 lands back
// on y 100.
void ColouringTest::gradientModeColoursByRow() {
  auto ed = WithScene();
  Click(ed->menuObject, "SpeedButton22");  // "Grad."
  QCOMPARE(Find<QStackedWidget>(ed->menuObject, "Notebook2")->currentIndex(), 1);
  Click(ed->menuObject, "SpeedButton20");
  // Corner 0 on row 100 takes ramp entry 28, corners on row 200 entry 128.
  const RGB& e28 = ed->objects().colour_ramp[28];
  QCOMPARE(FaceAt(*ed, 0)[kColour0 + 2], int16_t(e28.r));
  QCOMPARE(FaceAt(*ed, 0)[kColour0 + 1], int16_t(e28.g));
  // The render that followed drew the ramp as the bar.
  const QImage& picture = ed->objRender->presentation()->picture();
  QCOMPARE(picture.pixel(201, 72 + 28), qRgb(e28.r, e28.g, e28.b));
  Click(ed->menuObject, "SpeedButton9");  // "RGB"
  QCOMPARE(Find<QStackedWidget>(ed->menuObject, "Notebook2")->currentIndex(), 0);
}

// The "Edit" button opens the colour dialog in RGB mode and the gradient editor in gradient mode.
// FiveWindowsAre reads false while either one shows and true again after it closes.
void ColouringTest::editOpensTheDialogOfTheMode() {
  auto ed = WithScene();
  Click(ed->menuObject, "BitBtn16");
  QVERIFY(ed->colourDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  ed->colourDialog->close();
  QVERIFY(FiveWindowsAre(*ed, true));
  Click(ed->menuObject, "SpeedButton22");
  Click(ed->menuObject, "BitBtn16");
  QVERIFY(ed->gradientEditor->isVisible());
  ed->gradientEditor->close();
  QVERIFY(FiveWindowsAre(*ed, true));
}

// One click swaps corners 1 and 2 along with their texture coordinates, so a second click must
// bring back every swapped word.
void ColouringTest::invertTwiceRestores() {
  auto ed = WithScene();
  const Face before = FaceAt(*ed, 0);
  Click(ed->menuObject, "BitBtn17");
  QCOMPARE(FaceAt(*ed, 0)[kCorner1], before[kCorner2]);
  QVERIFY(ed->hub()->modified());
  Click(ed->menuObject, "BitBtn17");
  for (int w : {kCorner1, kCorner2, kU1, kV1, kU2, kV2}) QCOMPARE(FaceAt(*ed, 0)[w], before[w]);
}

// Face 1 is textured, so "BitBtn23" sets the transparent word on face 0 only; "BitBtn19" clears it
// again.
void ColouringTest::transparencySkipsTexturedFaces() {
  auto ed = WithScene();
  Click(ed->menuObject, "BitBtn23");
  QCOMPARE(FaceAt(*ed, 0)[kTransparent], int16_t(1));
  QCOMPARE(FaceAt(*ed, 1)[kTransparent], int16_t(0));
  Click(ed->menuObject, "BitBtn19");
  QCOMPARE(FaceAt(*ed, 0)[kTransparent], int16_t(0));
}

QTEST_MAIN(ColouringTest)
#include "test_colouring.moc"
