// The material menu's texture slots, the bitmap dialog and the material view.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "texture/bmp_reader.h"
#include "ui/bitmap_dialog.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Fixture BMP files come from the folder the build passes in as KYR_FIXTURES; depthTable opens
// them by name, and loadImageMaskAndNone copies the 4 by 3 eight-bit mask from here.
const QString kFixtures = QStringLiteral(KYR_FIXTURES "/bmp");

// Both helpers reach a widget through its object name, the same names the forms use ("Label2",
// "BitBtn3" and so on).
QString Text(QWidget* form, const char* label) { return Find<QLabel>(form, label)->text(); }
bool Enabled(QWidget* form, const char* name) { return Find<QWidget>(form, name)->isEnabled(); }

// Starts an editor and shows the material menu with the toolbar's "View_Map" button; no slot
// exists yet, so most tests click "BitBtn5" (Add) before anything else.
std::unique_ptr<Editor> OpenMaterialMenu() {
  auto ed = StartEditor();
  Click(ed->main, "View_Map");
  return ed;
}

// Opens the bitmap dialog for `purpose` through its menu button and clicks `file` of `folder`.
void PickFile(Editor& ed, const char* button, const QString& folder, const QString& file) {
  Click(ed.menuMap, button);
  QVERIFY(ed.bitmapDialog->isVisible());
  // The folder is set only once the dialog is visible, so the chooser lists `folder` before the
  // named file is clicked; a missing file fails with its name as the message.
  ed.bitmapDialog->chooser()->setDirectory(folder);
  QVERIFY2(ClickListItem(ed.bitmapDialog->chooser()->files(), file), qPrintable(file));
}

// A 24-bit BMP of w by h whose pixel (x, y) is (x, y, 7) as red, green, blue.
QString MakeImage(const QTemporaryDir& dir, const QString& name, int w, int h) {
  // Each pixel's red and green are its own x and y, so a later check can tell which texel it sees,
  // as materialView does with (5, 9, 7).
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x, y, 7));
  const QString path = dir.filePath(name);
  image.save(path, "BMP");
  return path;
}

}  // namespace

// QtTest runs each private slot as a test in the order declared, and depthTable runs once for each
// row that depthTable_data adds; every test builds its own editor, so no state passes between
// them.
class MaterialMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void initialStates();
  void addAndStep();
  void nameEdit();
  void depthTable_data();
  void depthTable();
  void loadImageMaskAndNone();
  void imageOverMaskedSlot();
  void materialView();
  void slotLimit();
  void corpusAgainstQtDecoder();
  void keyboardPickIsTheFileLoaded();
};

void MaterialMenuTest::initialStates() {
  auto ed = OpenMaterialMenu();
  TMenu_Map* m = ed->menuMap;
  QVERIFY(m->isVisible());
  QCOMPARE(Text(m, "Label2"), QStringLiteral("0"));
  QCOMPARE(Text(m, "Label3"), QStringLiteral("/"));
  QCOMPARE(Text(m, "Label4"), QStringLiteral("0"));
  QCOMPARE(Find<QLineEdit>(m, "Edit1")->text(), QStringLiteral("Edit1"));
  // Each row pairs a button's object name with its caption, its tool tip and whether it starts
  // enabled; only Prev, Next, Add, Close, Zoom and Patern start on.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    bool enabled;
  } controls[] = {
      {"BitBtn1", "Prev", "Previous texture", true},     {"BitBtn2", "Next", "Next texture", true},
      {"BitBtn5", "Add", "Add texture", true},           {"BitBtn6", "delete", "", false},
      {"BitBtn3", "Map", "Load texture", false},         {"BitBtn4", "Mask", "Load transparency mask", false},
      {"SpeedButton1", "Map", "View texture", false},    {"SpeedButton2", "Mask", "View mask", false},
      {"SpeedButton3", "Render", "", false},             {"SpeedButton4", "Close", "", true},
      {"SpeedButton5", "Zoom", "", true},                {"SpeedButton6", "Patern", "", true},
  };
  for (const auto& c : controls) {
    auto* b = Find<QAbstractButton>(m, c.name);
    QCOMPARE(b->text(), QString::fromLatin1(c.caption));
    QCOMPARE(b->toolTip(), QString::fromLatin1(c.hint));
    QCOMPARE(b->isEnabled(), c.enabled);
  }
  // Before any image exists, "Close" starts checked, and the horizontal scroll bar's maximum is
  // 100; once a 4 by 3 image is loaded it becomes 3.
  QVERIFY(Find<QToolButton>(m, "SpeedButton4")->isChecked());
  QVERIFY(Find<QLabel>(m, "Label14")->isHidden());
  QCOMPARE(Find<QScrollBar>(m, "ScrollBar1")->maximum(), 100);
  QCOMPARE(ed->bitmapDialog->windowTitle(), QStringLiteral("Load BMP file"));
}

// Label2 shows the current slot and Label4 the slot count; "Prev" on the first slot and "Next" on
// the last both stay where they are rather than wrap.
void MaterialMenuTest::addAndStep() {
  auto ed = OpenMaterialMenu();
  TMenu_Map* m = ed->menuMap;
  Click(m, "BitBtn2");  // "Next" with no slot stays on 0
  QCOMPARE(Text(m, "Label2"), QStringLiteral("0"));
  Click(m, "BitBtn5");
  QCOMPARE(Text(m, "Label4"), QStringLiteral("1"));
  QCOMPARE(Text(m, "Label2"), QStringLiteral("0"));
  QVERIFY(Enabled(m, "BitBtn3"));
  Click(m, "BitBtn5");
  Click(m, "BitBtn1");  // "Prev" on 0
  QCOMPARE(ed->maps().current_texture, 0);
  Click(m, "BitBtn2");
  Click(m, "BitBtn2");  // "Next" on the last
  QCOMPARE(ed->maps().current_texture, 1);
  QCOMPARE(Text(m, "Label2"), QStringLiteral("1"));
  // After "Next" lands on slot 1, which holds no image, the material view is expected to be
  // hidden.
  QVERIFY(!ed->mapRender->isVisible());  // a slot without an image closes the view
}

void MaterialMenuTest::nameEdit() {
  auto ed = OpenMaterialMenu();
  TMenu_Map* m = ed->menuMap;
  Click(m, "BitBtn5");
  auto* edit = Find<QLineEdit>(m, "Edit1");
  QCOMPARE(ed->maps().texture_name[0], std::string());  // "Edit1" is only the edit's text
  edit->setFocus();
  // The cursor goes to the end without selecting, so the typed "x" is appended and the slot stores
  // the edit's whole text, "Edit1x".
  edit->end(false);
  QTest::keyClicks(edit, "x");
  QCOMPARE(ed->maps().texture_name[0], std::string("Edit1x"));
  Click(m, "BitBtn5");
  Click(m, "BitBtn2");
  // Slot 1's empty name replaces the text, and stepping back brings "Edit1x" again, so the edit is
  // refilled from the current slot each time the slot changes.
  QCOMPARE(edit->text(), QString());
  Click(m, "BitBtn1");
  QCOMPARE(edit->text(), QStringLiteral("Edit1x"));
}

void MaterialMenuTest::depthTable_data() {
  // Label1 must show `depth`; `ok` is whether "OK" (BitBtn1) is enabled, and `said` whether
  // Label_Error is shown. For example, the 2 by 2 32-bit file offered as a mask for a 4 by 3 image
  // leaves "OK" off with a reason.
  QTest::addColumn<QString>("button");  // "BitBtn3" image, "BitBtn4" mask
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("depth");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<bool>("said");  // the reason box speaks: why "OK" is off, or what it offers
  // The classic kinds keep the classic texts; every other BMP is offered converted or scaled.
  QTest::newRow("24-bit image") << "BitBtn3" << "image-2x3-padded-rows.bmp" << "24 bits " << true << false;
  QTest::newRow("8-bit as image") << "BitBtn3" << "mask-4x3-8bit.bmp" << "BMP 8 bits" << true << true;
  QTest::newRow("16-bit image") << "BitBtn3" << "image-2x2-16bit.bmp" << "BMP 16 bits" << true << true;
  QTest::newRow("32-bit image") << "BitBtn3" << "image-2x2-32bit.bmp" << "BMP 32 bits" << true << true;
  QTest::newRow("257 wide") << "BitBtn3" << "image-257x1-too-wide.bmp" << "BMP 24 bits" << true << true;
  QTest::newRow("257 tall") << "BitBtn3" << "image-1x257-too-tall.bmp" << "BMP 24 bits" << true << true;
  QTest::newRow("8-bit mask") << "BitBtn4" << "mask-4x3-8bit.bmp" << "8 bits" << true << false;  // the depth a mask needs
  QTest::newRow("24-bit as mask") << "BitBtn4" << "image-4x3-rows-multiple-of-4.bmp" << "BMP 24 bits" << true << true;
  QTest::newRow("32-bit mask of another size") << "BitBtn4" << "image-2x2-32bit.bmp" << "BMP 32 bits" << false << true;
  QTest::newRow("bit count 280") << "BitBtn3" << "image-2x2-bitcount-280.bmp" << "Unknown" << false << true;
}

void MaterialMenuTest::depthTable() {
  QFETCH(QString, button);
  QFETCH(QString, file);
  QFETCH(QString, depth);
  QFETCH(bool, ok);
  QFETCH(bool, said);
  auto ed = OpenMaterialMenu();
  Click(ed->menuMap, "BitBtn5");
  // Slot 0 gets a 4 by 3 image by hand: 36 bytes is 4 × 3 pixels of 3 bytes. The mask button is
  // then enabled directly, since no image went through the dialog.
  if (button == "BitBtn4") {  // a mask needs an image of its size first
    mapping_lib& m = ed->maps();
    m.texture_kind[0] = kTextureImage;
    m.texture_width[0] = 4;
    m.texture_height[0] = 3;
    m.pixel_data[0].assign(36, 0);
    Find<QWidget>(ed->menuMap, "BitBtn4")->setEnabled(true);
  }
  PickFile(*ed, button.toLatin1().constData(), kFixtures, file);
  // While the dialog is open, the editor's windows are expected to be off; after BitBtn2 closes
  // the dialog, the same check expects them on again.
  QVERIFY(FiveWindowsAre(*ed, false));
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), depth);
  QCOMPARE(Enabled(ed->bitmapDialog, "BitBtn1"), ok);
  QCOMPARE(!Find<QLabel>(ed->bitmapDialog, "Label_Error")->isHidden(), said);
  Click(ed->bitmapDialog, "BitBtn2");
  QVERIFY(FiveWindowsAre(*ed, true));
}

void MaterialMenuTest::loadImageMaskAndNone() {
  QTemporaryDir dir;
  MakeImage(dir, "wall.bmp", 4, 3);
  QFile::copy(kFixtures + "/mask-4x3-8bit.bmp", dir.filePath("mask.bmp"));
  auto ed = OpenMaterialMenu();
  TMenu_Map* m = ed->menuMap;
  Click(m, "BitBtn5");
  PickFile(*ed, "BitBtn3", dir.path(), "wall.bmp");
  // Label2 and Label3 show the picked file's width and height, and Image1 holds a preview of it,
  // before anything is loaded.
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("4"));
  QCOMPARE(Text(ed->bitmapDialog, "Label3"), QStringLiteral("3"));
  QVERIFY(!Find<QLabel>(ed->bitmapDialog, "Image1")->pixmap().isNull());
  Click(ed->bitmapDialog, "BitBtn1");
  QVERIFY(!ed->bitmapDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  const mapping_lib& maps = ed->maps();
  // texture_kind is 1 once an image is loaded and becomes 2 once a matching mask is added.
  QCOMPARE(maps.texture_kind[0], 1);
  QCOMPARE(maps.texture_width[0], 4);
  // Row 0 is the top row; pixel (1, 2) is red 1, green 2, blue 7, stored blue, green, red.
  QCOMPARE(int(maps.pixel_data[0][(2 * 4 + 1) * 3 + 0]), 7);
  // Index (2 × 4 + 1) × 3 = 27, so bytes 27, 28 and 29 are that pixel's blue 7, green 2 and red 1.
  QCOMPARE(int(maps.pixel_data[0][(2 * 4 + 1) * 3 + 1]), 2);
  QCOMPARE(int(maps.pixel_data[0][(2 * 4 + 1) * 3 + 2]), 1);
  QCOMPARE(Text(m, "Label5"), QStringLiteral("4"));
  QCOMPARE(Text(m, "Label6"), QStringLiteral("3"));
  QCOMPARE(Text(m, "Label13"), QStringLiteral("1"));
  // Each scroll bar's maximum is one less than the image's size: 3 for a width of 4 and 2 for a
  // height of 3.
  QCOMPARE(Find<QScrollBar>(m, "ScrollBar1")->maximum(), 3);
  QCOMPARE(Find<QScrollBar>(m, "ScrollBar2")->maximum(), 2);
  // Loading an image turns on "View texture" and "Mask" here, and the object menu's planar,
  // spherical and cylindrical letter buttons.
  for (const char* b : {"SpeedButton1", "BitBtn4"}) QVERIFY2(Enabled(m, b), b);
  for (const char* b : {"SpeedButton6", "SpeedButton7", "SpeedButton8"}) QVERIFY2(Enabled(ed->menuObject, b), b);

  PickFile(*ed, "BitBtn4", dir.path(), "mask.bmp");
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  Click(ed->bitmapDialog, "BitBtn1");
  QCOMPARE(maps.texture_kind[0], 2);
  QCOMPARE(Text(m, "Label13"), QStringLiteral("2"));
  for (const char* b : {"SpeedButton2", "SpeedButton3"}) QVERIFY2(Enabled(m, b), b);

  // "None" from the mask dialog empties the image all the same.
  Click(m, "BitBtn4");
  // BitBtn3 in the dialog is "None": the width drops to 0 and the pixels are emptied, while
  // texture_kind stays 2.
  Click(ed->bitmapDialog, "BitBtn3");
  QVERIFY(!ed->bitmapDialog->isVisible());
  QCOMPARE(maps.texture_width[0], 0);
  QCOMPARE(maps.texture_kind[0], 2);
  QVERIFY(maps.pixel_data[0].empty());
  QCOMPARE(Text(m, "Label5"), QStringLiteral("0"));
  QCOMPARE(Text(m, "Label6"), QStringLiteral("0"));
  QVERIFY(FiveWindowsAre(*ed, true));
  // Showing the emptied slot reads nothing.
  Click(m, "SpeedButton3");
  // With a single slot, "Next" stays on slot 0, so the emptied slot is refreshed once more while
  // "Render" is down.
  Click(m, "BitBtn2");
}

void MaterialMenuTest::imageOverMaskedSlot() {
  QTemporaryDir dir;
  MakeImage(dir, "a.bmp", 4, 3);
  MakeImage(dir, "b.bmp", 8, 8);
  QFile::copy(kFixtures + "/mask-4x3-8bit.bmp", dir.filePath("mask.bmp"));
  auto ed = OpenMaterialMenu();
  TMenu_Map* m = ed->menuMap;
  Click(m, "BitBtn5");
  PickFile(*ed, "BitBtn3", dir.path(), "a.bmp");
  Click(ed->bitmapDialog, "BitBtn1");
  PickFile(*ed, "BitBtn4", dir.path(), "mask.bmp");
  Click(ed->bitmapDialog, "BitBtn1");
  PickFile(*ed, "BitBtn3", dir.path(), "b.bmp");
  Click(ed->bitmapDialog, "BitBtn1");
  // Loading a new image into the masked slot sets the kind back to 1 and takes the new image's
  // size of 8.
  QCOMPARE(ed->maps().texture_kind[0], 1);
  QCOMPARE(ed->maps().texture_width[0], 8);
  // The mask was dropped: "Mask" and "Render" have nothing to show, at once and after a refresh.
  QVERIFY(!Enabled(m, "SpeedButton2"));
  QVERIFY(!Enabled(m, "SpeedButton3"));
  // "Prev" on slot 0 stays put but refreshes the buttons from the slot.
  Click(m, "BitBtn1");
  QVERIFY(!Enabled(m, "SpeedButton2"));
  QVERIFY(!Enabled(m, "SpeedButton3"));
  // The old 4 by 3 mask no longer fits the 8 by 8 image: the dialog refuses it now.
  PickFile(*ed, "BitBtn4", dir.path(), "mask.bmp");
  QVERIFY(!Enabled(ed->bitmapDialog, "BitBtn1"));
  // The refusal text names the mask file that does not fit.
  QVERIFY(Text(ed->bitmapDialog, "Label_Error").contains("mask.bmp"));
  ed->bitmapDialog->close();
  QVERIFY(FiveWindowsAre(*ed, true));
}

void MaterialMenuTest::materialView() {
  QTemporaryDir dir;
  MakeImage(dir, "tex.bmp", 64, 32);
  auto ed = OpenMaterialMenu();
  TMenu_Map* m = ed->menuMap;
  Click(m, "BitBtn5");
  PickFile(*ed, "BitBtn3", dir.path(), "tex.bmp");
  Click(ed->bitmapDialog, "BitBtn1");
  Click(m, "SpeedButton1");
  QVERIFY(ed->mapRender->isVisible());
  // The material view takes the image's own size of 64 by 32.
  QCOMPARE(ed->mapRender->size(), QSize(64, 32));
  QImage shown = ed->mapRender->presentation()->picture();
  QCOMPARE(shown.size(), QSize(63, 31));  // the last column and row are not presented
  // The colour at (5, 9) is the one MakeImage wrote there, so rows are not flipped and the
  // channels are not swapped on the way to the screen.
  QCOMPARE(QColor(shown.pixel(5, 9)), QColor(5, 9, 7));
  Click(m, "SpeedButton5");  // "Zoom": twice the size at once
  QCOMPARE(ed->mapRender->size(), QSize(128, 64));
  // Scrolling refills in image mode and wraps.
  Find<QScrollBar>(m, "ScrollBar1")->setValue(60);
  // Label10 shows the horizontal scroll position.
  QCOMPARE(Text(m, "Label10"), QStringLiteral("60"));
  shown = ed->mapRender->presentation()->picture();
  QCOMPARE(QColor(shown.pixel(5, 0)), QColor(1, 0, 7));  // texel (65 mod 64, 0)
  // "Close" hides the material view.
  Click(m, "SpeedButton4");
  QVERIFY(!ed->mapRender->isVisible());
}

void MaterialMenuTest::slotLimit() {
  auto ed = OpenMaterialMenu();
  // The count is set straight to 255, so a single "Add" reaches the limit of 256 slots.
  ed->maps().texture_count = 255;
  Click(ed->menuMap, "BitBtn5");
  QCOMPARE(ed->maps().texture_count, 256);
  QCOMPARE(Text(ed->menuMap, "Label4"), QStringLiteral("256"));
  QVERIFY(!Enabled(ed->menuMap, "BitBtn5"));
  QVERIFY(Find<QWidget>(ed->menuMap, "BitBtn5")->toolTip().contains("256"));
  // The click handler is called directly, past the disabled button, and the count stays at 256, so
  // the handler checks the limit on its own.
  ed->menuMap->BitBtn5Click();
  QCOMPARE(ed->maps().texture_count, 256);
}

// Every BMP of the corpus either reads with the pixels Qt's own decoder gives, or is refused with
// a reason.
void MaterialMenuTest::corpusAgainstQtDecoder() {
  // The corpus folder comes from the build as KYR_CORPUS and is read from its "bmp" subfolder.
  const QString corpus = QStringLiteral(KYR_CORPUS);
  int read = 0, refused = 0;
  for (const QString& name : QDir(corpus + "/bmp").entryList({"*.bmp"}, QDir::Files)) {
    QFile f(corpus + "/bmp/" + name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const std::vector<uint8_t> bytes(raw.begin(), raw.end());
    // Every file is decoded twice: once as an image and once as a mask, with kImageBits and
    // kMaskBits.
    for (int bits : {kImageBits, kMaskBits}) {
      BmpPicture picture;
      std::string error;
      if (!DecodeBmp(bytes, bits, picture, error)) {
        // A refusal must always carry a reason.
        QVERIFY2(!error.empty(), qPrintable(name));
        ++refused;
        continue;
      }
      ++read;
      const QImage qt(corpus + "/bmp/" + name);
      QVERIFY2(!qt.isNull(), qPrintable(name));
      QCOMPARE(qt.size(), QSize(picture.width, picture.height));
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          if (bits == kImageBits) {
            // Image pixels take 3 bytes each, stored blue, green, red, so p[2] is red. Qt's pixel
            // is ORed with an opaque alpha so that only the colours are compared.
            const uint8_t* p = &picture.pixels[(y * picture.width + x) * 3];
            if (qRgb(p[2], p[1], p[0]) != (qt.pixel(x, y) | 0xFF000000u))
              QFAIL(qPrintable(QStringLiteral("%1 differs at %2,%3").arg(name).arg(x).arg(y)));
          } else if (qt.format() == QImage::Format_Indexed8 && picture.pixels[y * picture.width + x] != qt.pixelIndex(x, y)) {
            QFAIL(qPrintable(QStringLiteral("%1 mask differs at %2,%3").arg(name).arg(x).arg(y)));
          }
        }
    }
  }
  // Both counts must pass 10, so the corpus exercises the decoding path and the refusal path
  // alike.
  QVERIFY(read > 10);
  QVERIFY(refused > 10);
}

void MaterialMenuTest::keyboardPickIsTheFileLoaded() {
  QTemporaryDir dir;
  MakeImage(dir, "a.bmp", 4, 3);
  MakeImage(dir, "b.bmp", 8, 8);
  MakeImage(dir, "c.bmp", 2, 2);
  auto ed = OpenMaterialMenu();
  Click(ed->menuMap, "BitBtn5");
  PickFile(*ed, "BitBtn3", dir.path(), "a.bmp");
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("4"));
  // The arrow key moves the highlight: the labels, the preview and "OK" follow it.
  auto* files = ed->bitmapDialog->chooser()->files();
  // The dialog's window is made active so the key events sent to the list are handled.
  QVERIFY(Activate(ed->bitmapDialog));
  files->setFocus();
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(files));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(files->currentItem()->text(), QStringLiteral("b.bmp"));
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("8"));
  // Pixel (127, 127) of the preview has the colour of b.bmp's last texel, (7, 7, 7), so the 8 by 8
  // image fills a larger preview.
  QCOMPARE(Find<QLabel>(ed->bitmapDialog, "Image1")->pixmap().toImage().pixelColor(127, 127), QColor(7, 7, 7));
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  // Enter presses "OK": the highlighted file is the one loaded.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(!ed->bitmapDialog->isVisible());
  QCOMPARE(ed->maps().texture_width[0], 8);
  // Typing a name's first letters picks that file; Esc presses "Cancel".
  Click(ed->menuMap, "BitBtn3");
  // Reopening the dialog keeps b.bmp highlighted.
  QCOMPARE(files->currentItem()->text(), QStringLiteral("b.bmp"));  // the pick stayed
  QVERIFY(Activate(ed->bitmapDialog));
  files->setFocus();
  QTest::keyClicks(QApplication::focusWidget(), "c");
  // Typing "c" moves the highlight to c.bmp, whose width of 2 the labels then show.
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("2"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!ed->bitmapDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // Esc loads nothing: slot 0 keeps the 8-wide image from b.bmp.
  QCOMPARE(ed->maps().texture_width[0], 8);
}

// QTEST_MAIN supplies main, which creates the application object and runs every test slot.
QTEST_MAIN(MaterialMenuTest)
#include "test_material_menu.moc"
