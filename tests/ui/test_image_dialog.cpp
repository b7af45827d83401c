// The bitmap dialog with pictures of today's formats: the file list, the depth label, the note that
// a picture's alpha fills the mask, the question before a large picture is scaled to fit or a BMP
// of another kind is converted, masks from alpha or grey, and the reason for a typed path of a
// file that cannot be read.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <QtTest>

#include "ui/bitmap_dialog.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

const QString kImages = QStringLiteral(KYR_CORPUS "/image");
const QString kBmps = QStringLiteral(KYR_CORPUS "/bmp");

QString Text(QWidget* form, const char* label) { return Find<QLabel>(form, label)->text(); }
bool Enabled(QWidget* form, const char* name) { return Find<QWidget>(form, name)->isEnabled(); }
bool NoteShown(Editor& ed) { return !Find<QLabel>(ed.bitmapDialog, "Label_Error")->isHidden(); }
// A refusal stands in red; a note of what "OK" will do in the plain text colour.
bool NoteRed(Editor& ed) { return Find<QLabel>(ed.bitmapDialog, "Label_Error")->styleSheet().contains("#b00000"); }

// The editor with the material menu open and one texture slot.
std::unique_ptr<Editor> WithOneSlot() {
  auto ed = StartEditor();
  Click(ed->main, "View_Map");
  Click(ed->menuMap, "BitBtn5");
  return ed;
}

// Opens the dialog with the menu's `button` ("BitBtn3" Map, "BitBtn4" Mask) and clicks `file` of
// the image corpus (or of `folder`).
void Pick(Editor& ed, const char* button, const QString& file, const QString& folder = kImages) {
  Click(ed.menuMap, button);
  QVERIFY(ed.bitmapDialog->isVisible());
  ed.bitmapDialog->chooser()->setDirectory(folder);
  QVERIFY2(ClickListItem(ed.bitmapDialog->chooser()->files(), file), qPrintable(file));
}

// Types `path` into the dialog's name field and presses Enter there, as a user does.
void TypePath(Editor& ed, const QString& path) {
  auto* name = Find<QLineEdit>(ed.bitmapDialog, "Edit_Name");
  QVERIFY(Activate(ed.bitmapDialog));
  name->setFocus();
  name->clear();
  QTest::keyClicks(name, path);
  QTest::keyClick(name, Qt::Key_Return);
}

// Presses Enter in the dialog, as a user accepts it from the keyboard.
void PressEnter(Editor& ed) {
  QVERIFY(Activate(ed.bitmapDialog));
  ed.bitmapDialog->chooser()->files()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Runs `answer` on the message box once it is the modal window (the question opens inside the
// key press that follows).
void AnswerWhenAsked(std::function<void(QMessageBox*)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    answer(box);
  });
  poll->start(10);
}

}  // namespace

class ImageDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void listShowsEveryFormat();
  void alphaPictureFillsTheMask();
  void fitQuestion_data();
  void fitQuestion();
  void maskFromGreyOrAlpha_data();
  void maskFromGreyOrAlpha();
  void damagedPictureIsRefused();
  void convertQuestion_data();
  void convertQuestion();
  void classicBmpLoadsWithoutAQuestion();
  void typedPathShowsTheReason_data();
  void typedPathShowsTheReason();
};

void ImageDialogTest::listShowsEveryFormat() {
  QTemporaryDir dir;
  for (const char* name : {"a.bmp", "b.png", "c.jpg", "d.jpeg", "e.tga", "f.gif", "g.PNG", "h.txt", "i.webp"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    QVERIFY(f.open(QIODevice::WriteOnly));
  }
  auto ed = WithOneSlot();
  Click(ed->menuMap, "BitBtn3");
  QCOMPARE(ed->bitmapDialog->windowTitle(), QStringLiteral("Load BMP file"));
  ed->bitmapDialog->chooser()->setDirectory(dir.path());
  QStringList shown;
  auto* files = ed->bitmapDialog->chooser()->files();
  for (int i = 0; i < files->count(); ++i) shown << files->item(i)->text();
  QCOMPARE(shown, (QStringList{"a.bmp", "b.png", "c.jpg", "d.jpeg", "e.tga", "f.gif", "g.PNG"}));
}

// "Map" with a TGA whose alpha is real: the labels, the preview, the note; Enter loads the image
// and the mask at once.
void ImageDialogTest::alphaPictureFillsTheMask() {
  auto ed = WithOneSlot();
  Pick(*ed, "BitBtn3", "hopper.jpg");
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), QStringLiteral("JPEG 24 bits"));
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(!NoteShown(*ed));  // an opaque picture: nothing to say

  QVERIFY(ClickListItem(ed->bitmapDialog->chooser()->files(), "irrlichtlogoalpha.tga"));
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), QStringLiteral("TGA 32 bits"));
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("128"));
  QCOMPARE(Text(ed->bitmapDialog, "Label3"), QStringLiteral("32"));
  QVERIFY(!Find<QLabel>(ed->bitmapDialog, "Image1")->pixmap().isNull());  // Qt has no TGA reader here
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(NoteShown(*ed));
  QVERIFY2(Text(ed->bitmapDialog, "Label_Error").contains("alpha channel fills the texture's mask"),
           qPrintable(Text(ed->bitmapDialog, "Label_Error")));
  QVERIFY(!NoteRed(*ed));

  PressEnter(*ed);
  QVERIFY(!ed->bitmapDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  const mapping_lib& maps = ed->maps();
  QCOMPARE(maps.texture_kind[0], 2);
  QCOMPARE(maps.texture_width[0], 128);
  QCOMPARE(int(maps.mask_data[0].size()), 128 * 32);
  QCOMPARE(Text(ed->menuMap, "Label13"), QStringLiteral("2"));
  QVERIFY(Enabled(ed->menuMap, "SpeedButton2"));  // the mask can be viewed
  QVERIFY(Enabled(ed->menuMap, "SpeedButton3"));
  // One undo step takes image and mask back.
  QVERIFY(ed->hub()->undo().CanUndo());
}

void ImageDialogTest::fitQuestion_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("loaded");
  QTest::newRow("Enter says Yes: scaled to 256 by 192") << int(Qt::Key_Return) << true;
  QTest::newRow("Esc says No: nothing loaded, the dialog stays") << int(Qt::Key_Escape) << false;
}

// A picture larger than 256 by 256: "OK" asks, naming the new size.
void ImageDialogTest::fitQuestion() {
  QFETCH(int, key);
  QFETCH(bool, loaded);
  auto ed = WithOneSlot();
  Pick(*ed, "BitBtn3", "022shot.jpg");
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("320"));
  QCOMPARE(Text(ed->bitmapDialog, "Label3"), QStringLiteral("240"));
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(Text(ed->bitmapDialog, "Label_Error").contains("256 by 192"));
  QString question;
  bool yes_default = false;
  AnswerWhenAsked([&](QMessageBox* box) {
    QCOMPARE(box->objectName(), QStringLiteral("FitQuestion"));
    question = box->text();
    yes_default = box->standardButton(box->defaultButton()) == QMessageBox::Yes;
    QTest::keyClick(box, Qt::Key(key));
  });
  PressEnter(*ed);
  QCOMPARE(question, QStringLiteral("The picture is 320 by 240 pixels, larger than 256 by 256. Scale it to 256 by 192 pixels?"));
  QVERIFY(yes_default);
  const mapping_lib& maps = ed->maps();
  QCOMPARE(ed->bitmapDialog->isVisible(), !loaded);
  QCOMPARE(maps.texture_kind[0], loaded ? 1 : 0);
  QCOMPARE(maps.texture_width[0], loaded ? 256 : 0);
  QCOMPARE(maps.texture_height[0], loaded ? 192 : 0);
  QCOMPARE(Text(ed->menuMap, "Label5"), loaded ? QStringLiteral("256") : QStringLiteral("0"));
  if (!loaded) {
    QVERIFY(FiveWindowsAre(*ed, false));  // still choosing
    Click(ed->bitmapDialog, "BitBtn2");
    QVERIFY(FiveWindowsAre(*ed, true));
  }
}

void ImageDialogTest::maskFromGreyOrAlpha_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("depth");
  QTest::addColumn<int>("first");  // mask value of the top left texel
  QTest::addColumn<int>("centre");
  QTest::newRow("grey JPEG: its grey values") << "hopper_gray.jpg" << "JPEG 8 bits" << 26 << 99;
  // (20, 21, 67) and (173, 70, 55) with the weights 0.299, 0.587, 0.114.
  QTest::newRow("colour PNG: its grey values") << "hopper.png" << "PNG 24 bits" << 26 << 99;
}

// "Mask" takes any picture of the image's size: its alpha, or its grey value.
void ImageDialogTest::maskFromGreyOrAlpha() {
  QFETCH(QString, file);
  QFETCH(QString, depth);
  QFETCH(int, first);
  QFETCH(int, centre);
  auto ed = WithOneSlot();
  Pick(*ed, "BitBtn3", "hopper.jpg");
  Click(ed->bitmapDialog, "BitBtn1");
  QCOMPARE(ed->maps().texture_kind[0], 1);
  Pick(*ed, "BitBtn4", file);
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), depth);
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(!NoteShown(*ed));
  // A picture of another size is refused, with the reason.
  QVERIFY(ClickListItem(ed->bitmapDialog->chooser()->files(), "transparent.png"));
  QVERIFY(!Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(Text(ed->bitmapDialog, "Label_Error").contains("a mask must have the size of its image"));
  QVERIFY(NoteRed(*ed));
  QVERIFY(ClickListItem(ed->bitmapDialog->chooser()->files(), file));
  PressEnter(*ed);
  QVERIFY(!ed->bitmapDialog->isVisible());
  const mapping_lib& maps = ed->maps();
  QCOMPARE(maps.texture_kind[0], 2);
  QCOMPARE(int(maps.mask_data[0][0]), first);
  QCOMPARE(int(maps.mask_data[0][64 * 128 + 64]), centre);
}

void ImageDialogTest::damagedPictureIsRefused() {
  auto ed = WithOneSlot();
  Pick(*ed, "BitBtn3", "truncated_image.png");
  QVERIFY(!Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY2(Text(ed->bitmapDialog, "Label_Error").contains("damaged PNG data"),
           qPrintable(Text(ed->bitmapDialog, "Label_Error")));
  QVERIFY(NoteRed(*ed));
  QCOMPARE(ed->maps().texture_kind[0], 0);
}

void ImageDialogTest::convertQuestion_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("depth");
  QTest::addColumn<QString>("question");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("width");  // of the slot after the key; 0: nothing loaded
  QTest::addColumn<int>("height");
  QTest::newRow("8 bits as image, Enter") << "BitBtn3" << "pal8.bmp" << "BMP 8 bits"
                                          << "pal8.bmp has 8 bits per pixel. Load it as a 24-bit picture?"
                                          << int(Qt::Key_Return) << 127 << 64;
  QTest::newRow("8 bits as image, Esc") << "BitBtn3" << "pal8.bmp" << "BMP 8 bits"
                                        << "pal8.bmp has 8 bits per pixel. Load it as a 24-bit picture?"
                                        << int(Qt::Key_Escape) << 0 << 0;
  QTest::newRow("RLE8, a real heightmap") << "BitBtn3" << "terrain-heightmap.bmp" << "BMP 8 bits"
                                             << "terrain-heightmap.bmp has 8 bits per pixel, compressed (RLE8). "
                                                "Load it as a 24-bit picture?"
                                             << int(Qt::Key_Return) << 256 << 256;
  QTest::newRow("RLE4") << "BitBtn3" << "pal4rle.bmp" << "BMP 4 bits"
                        << "pal4rle.bmp has 4 bits per pixel, compressed (RLE4). Load it as a 24-bit picture?"
                        << int(Qt::Key_Return) << 127 << 64;
  QTest::newRow("32 bits in bit fields") << "BitBtn3" << "rgb32bf.bmp" << "BMP 32 bits"
                                      << "rgb32bf.bmp has 32 bits per pixel in bit fields. Load it as a 24-bit picture?"
                                      << int(Qt::Key_Return) << 127 << 64;
  QTest::newRow("8 bits, larger than 256: one question") << "BitBtn3" << "sydney.bmp" << "BMP 8 bits"
      << "sydney.bmp has 8 bits per pixel and is 308 by 193 pixels, larger than 256 by 256. Load it as a 24-bit "
         "picture of 256 by 160 pixels?"
      << int(Qt::Key_Return) << 256 << 160;
}

// A BMP the classic reader does not take: "OK" is enabled, the note says what "OK" offers, and
// "OK" asks first ("Yes" the default: Enter goes ahead, Esc keeps the dialog and the slot).
void ImageDialogTest::convertQuestion() {
  QFETCH(QString, button);
  QFETCH(QString, file);
  QFETCH(QString, depth);
  QFETCH(QString, question);
  QFETCH(int, key);
  QFETCH(int, width);
  QFETCH(int, height);
  auto ed = WithOneSlot();
  Pick(*ed, button.toLatin1().constData(), file, kBmps);
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), depth);
  QVERIFY(Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(NoteShown(*ed));
  QVERIFY(!NoteRed(*ed));
  QVERIFY2(Text(ed->bitmapDialog, "Label_Error").contains("\"OK\" offers to load it as a 24-bit picture"),
           qPrintable(Text(ed->bitmapDialog, "Label_Error")));
  QVERIFY(!Find<QLabel>(ed->bitmapDialog, "Image1")->pixmap().isNull());
  QString asked;
  QString name;
  bool yes_default = false;
  AnswerWhenAsked([&](QMessageBox* box) {
    name = box->objectName();
    asked = box->text();
    yes_default = box->standardButton(box->defaultButton()) == QMessageBox::Yes;
    QTest::keyClick(box, Qt::Key(key));
  });
  PressEnter(*ed);
  QCOMPARE(name, QStringLiteral("ConvertQuestion"));
  QCOMPARE(asked, question);
  QVERIFY(yes_default);
  const mapping_lib& maps = ed->maps();
  QCOMPARE(ed->bitmapDialog->isVisible(), width == 0);
  QCOMPARE(maps.texture_kind[0], width == 0 ? 0 : 1);
  QCOMPARE(maps.texture_width[0], width);
  QCOMPARE(maps.texture_height[0], height);
  if (width == 0) {
    QVERIFY(FiveWindowsAre(*ed, false));
    Click(ed->bitmapDialog, "BitBtn2");
  }
  QVERIFY(FiveWindowsAre(*ed, true));
}

// The BMPs the classic reader takes load as before: no question, no note, the classic depth text.
void ImageDialogTest::classicBmpLoadsWithoutAQuestion() {
  auto ed = WithOneSlot();
  Pick(*ed, "BitBtn3", "rgb24.bmp", kBmps);
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), QStringLiteral("24 bits "));
  QVERIFY(!NoteShown(*ed));
  bool asked = false;
  QTimer watch;  // a question would stop the key press until it is answered
  QObject::connect(&watch, &QTimer::timeout, [&asked] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->reject();
    }
  });
  watch.start(10);
  PressEnter(*ed);
  QVERIFY(!asked);
  QVERIFY(!ed->bitmapDialog->isVisible());
  QCOMPARE(ed->maps().texture_width[0], 127);
  // The mask from an 8-bit BMP is its stored indices, as ever.
  Pick(*ed, "BitBtn4", "pal8.bmp", kBmps);
  QCOMPARE(Text(ed->bitmapDialog, "Label1"), QStringLiteral("8 bits"));
  QVERIFY(!NoteShown(*ed));
  PressEnter(*ed);
  QVERIFY(!asked);
  QCOMPARE(ed->maps().texture_kind[0], 2);
}

void ImageDialogTest::typedPathShowsTheReason_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<QString>("width");  // Label2 afterwards: the file's own figure, or nothing
  QTest::newRow("cut PNG") << kImages + "/truncated_image.png" << "damaged PNG data" << "";
  QTest::newRow("not a picture") << QStringLiteral(KYR_CORPUS "/ase/testcube.ase")
                                 << "not a BMP, PNG, JPEG, TGA or GIF picture" << "";
  QTest::newRow("cut BMP: its headers' figures") << kBmps + "/shortfile.bmp" << "the file is cut short" << "127";
  QTest::newRow("RLE8 top-down") << kBmps + "/rletopdown.bmp" << "Topdown BMP images cannot be compressed" << "127";
}

// A path typed into the name field and Enter: the file is picked and its reason shows (it used to
// be cleared by the same Enter), "OK" stays off, the dialog stays, and the figures of the picture
// picked before are gone.
void ImageDialogTest::typedPathShowsTheReason() {
  QFETCH(QString, path);
  QFETCH(QString, reason);
  QFETCH(QString, width);
  auto ed = WithOneSlot();
  Pick(*ed, "BitBtn3", "hopper.jpg");
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), QStringLiteral("128"));
  TypePath(*ed, path);
  QVERIFY(ed->bitmapDialog->isVisible());
  QVERIFY(!Enabled(ed->bitmapDialog, "BitBtn1"));
  QVERIFY(NoteShown(*ed));
  QVERIFY(NoteRed(*ed));
  QVERIFY2(Text(ed->bitmapDialog, "Label_Error").contains(reason), qPrintable(Text(ed->bitmapDialog, "Label_Error")));
  QCOMPARE(Text(ed->bitmapDialog, "Label2"), width);
  QVERIFY(Text(ed->bitmapDialog, "Label1") != QStringLiteral("JPEG 24 bits"));
  QVERIFY(Find<QLabel>(ed->bitmapDialog, "Image1")->pixmap().isNull() || !width.isEmpty());
  QCOMPARE(ed->maps().texture_kind[0], 0);
  Click(ed->bitmapDialog, "BitBtn2");
  QVERIFY(FiveWindowsAre(*ed, true));
}

QTEST_MAIN(ImageDialogTest)
#include "test_image_dialog.moc"
