// The dialogs' controls in the font the system has: no control over another, every caption
// within its control, and reasons shown whole in their boxes.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include "ui/ase_dialog.h"
#include "ui/bitmap_dialog.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/import_3ds_dialog.h"
#include "ui/import_progress.h"
#include "ui/info_window.h"
#include "ui/insert_frames_dialog.h"
#include "ui/load_project_dialog.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// The controls a window is built of: named widgets that are not Qt's own parts of a control.
bool IsControl(const QWidget* w) {
  // Widgets with no name, or with a "qt_" name, are parts Qt builds inside a control and are not
  // counted.
  const QString name = w->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
  // Pages of a notebook lie on each other by design.
  return qobject_cast<const QStackedWidget*>(w->parentWidget()) == nullptr;
}

// Every pair of controls with the same parent that are both meant to show must not overlap, and
// every caption must fit its control.
void CheckLayout(QWidget* form, bool check_overlaps = true) {
  // The descendants are collected once and every control is compared with every sibling, so each
  // overlapping pair fails twice, once from each side.
  const QList<QWidget*> all = form->findChildren<QWidget*>();
  for (QWidget* w : all) {
    // isHidden is used rather than isVisible, so controls in a form that is not yet shown are
    // still checked as long as they were not hidden on purpose.
    if (!IsControl(w) || w->isHidden()) continue;
    // Only one-line text is measured; wrapped, empty and picture labels are skipped. The width
    // needed is compared with the contents rectangle, that is, inside any frame.
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty() &&
                                                 label->pixmap().isNull()) {
      const int need = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(need <= label->contentsRect().width(),
               qPrintable(QStringLiteral("%1 \"%2\" needs %3 of %4").arg(w->objectName(), label->text())
                              .arg(need).arg(label->contentsRect().width())));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // A button's caption needs its text advance plus 6 pixels.
      const int need = button->fontMetrics().horizontalAdvance(button->text()) + 6;
      QVERIFY2(need <= button->width(), qPrintable(w->objectName() + " " + button->text()));
    }
    // With overlaps off, captions are still measured.
    if (!check_overlaps) continue;
    for (QWidget* other : all) {
      if (other == w || other->parentWidget() != w->parentWidget() || !IsControl(other) || other->isHidden()) continue;
      // Geometries are in the shared parent's coordinates, which is why only siblings are
      // compared.
      QVERIFY2(!w->geometry().intersects(other->geometry()),
               qPrintable(QStringLiteral("%1 overlaps %2 in %3").arg(w->objectName(), other->objectName(),
                                                                      form->objectName())));
    }
  }
}

// Long enough, and with long paths, that it fits only if the error label wraps.
const QString kLongReason =
    QStringLiteral("/usr/local/lib/kyr/conv.exe: failed with exit status 1: conv.exe: "
                   "/home/someone/models/a-rather-long-folder-name/broken.3ds: empty file");

}  // namespace

class DialogLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void fileDialogsWithTheirReasonsShown();
  void aseImportPage();
  void otherDialogs();
  void reasonComesFirstAndWhole();
};

// Each of the five file dialogs must show the long reason as a wrapped label with the whole text
// in its tooltip, without pushing any control over another.
void DialogLayoutTest::fileDialogsWithTheirReasonsShown() {
  auto ed = StartEditor();
  for (FileDialog* d : std::initializer_list<FileDialog*>{ed->bitmapDialog, ed->import3dsDialog, ed->aseDialog,
                                                          ed->loadProject, ed->saveProject}) {
    d->show();
    d->ShowError(kLongReason);
    CheckLayout(d);
    auto* error = Find<QLabel>(d, "Label_Error");
    QVERIFY(!error->isHidden());
    QVERIFY(error->wordWrap());
    QCOMPARE(error->toolTip(), kLongReason);
    d->hide();
  }
  // The 3DS dialog's longest size line fits its place beside the reason.
  auto* size = Find<QLabel>(ed->import3dsDialog, "Label_Size");
  size->setText("size at x100: 4000000 x 1000000 x 4000000 (too large: over 16 bits)");
  ed->import3dsDialog->show();
  ed->import3dsDialog->ShowError(kLongReason);
  CheckLayout(ed->import3dsDialog);
  QVERIFY(size->wordWrap());
  QVERIFY2(size->heightForWidth(size->width()) <= size->height(),
           qPrintable(QStringLiteral("needs %1 of %2").arg(size->heightForWidth(size->width())).arg(size->height())));
  ed->import3dsDialog->hide();
  // The bitmap dialog's large-picture reason and its sizes stay apart.
  auto* bitmap = ed->bitmapDialog;
  // The widest values the bitmap dialog is expected to show, checked together with its "invalid"
  // line.
  Find<QLabel>(bitmap, "Label2")->setText("65535");
  Find<QLabel>(bitmap, "Label3")->setText("65535");
  Find<QLabel>(bitmap, "Label1")->setText("16 bits ( invalid )");
  bitmap->show();
  CheckLayout(bitmap);
}

void DialogLayoutTest::aseImportPage() {
  auto ed = StartEditor();
  ed->aseDialog->show();
  // Page 1 of the ASE notebook is the import page; it is checked filled with a long reason and
  // large counts.
  ed->aseDialog->notebook()->setCurrentIndex(1);
  ShowReason(Find<QLabel>(ed->aseDialog, "Label_ImportError"), kLongReason);
  Find<QLabel>(ed->aseDialog, "Label7")->setText("512");
  Find<QLabel>(ed->aseDialog, "Label1")->setText("1234567");
  Find<QLabel>(ed->aseDialog, "Label_Size")->setText("size at x0.01: 41200 x 9700 x 25000 (too large: over 16 bits)");
  CheckLayout(ed->aseDialog);
}

void DialogLayoutTest::otherDialogs() {
  // StartEditor(false) keeps the splash showing, so it can be measured before "Continue" is
  // pressed.
  auto ed = StartEditor(false);
  CheckLayout(ed->splash, false);  // the text and "Continue" lie on the picture by design
  Click(ed->splash, "Button1");
  ed->insertFrames->show();
  ShowReason(Find<QLabel>(ed->insertFrames, "Label2"), QStringLiteral("object 0 has 250 frames; 6 more fit (256 at most)"));
  Find<QLabel>(ed->insertFrames, "Label1")->setText("100");
  CheckLayout(ed->insertFrames);
  ed->importProgress->show();
  CheckLayout(ed->importProgress);
  ed->infoWindow->show();
  // Eight-digit values in every value label of the information window.
  for (const char* value : {"Label16", "Label18", "Label19", "Label21", "Label23", "Label25", "Label27"})
    Find<QLabel>(ed->infoWindow, value)->setText("16777216");
  CheckLayout(ed->infoWindow);
  // The captions' column is as wide as the widest caption, the values after it.
  auto* caption = Find<QLabel>(ed->infoWindow, "Label24");  // "Texture description :"
  auto* value = Find<QLabel>(ed->infoWindow, "Label21");
  // Each caption must end left of the value column, and the name edit "Edit3" must start on that
  // same column.
  QVERIFY(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()) < value->x());
  QCOMPARE(Find<QWidget>(ed->infoWindow, "Edit3")->x(), value->x());
}

// ReasonText puts the text after the last ": " first, then the rest on a second line with a listed
// folder removed from the path. In the first case "/f/bad.kyr: truncated..." becomes
// "truncated...\nbad.kyr". A folder given with a trailing slash ("/f/") is removed the same way.
// Text with no ": " comes back unchanged, and a path under a folder that is not listed ("/g")
// stays whole.
void DialogLayoutTest::reasonComesFirstAndWhole() {
  const struct {
    const char* text;
    QStringList folders;
    const char* shown;
  } cases[] = {
      {"/f/bad.kyr: truncated at offset 152 (record of object 2)", {"/f"},
       "truncated at offset 152 (record of object 2)\nbad.kyr"},
      {"/usr/bin/conv.exe: failed with exit status 1: conv.exe: /f/x.3ds: empty file", {"/f"},
       "empty file\n/usr/bin/conv.exe: failed with exit status 1: conv.exe: x.3ds"},
      {"/f/sub/x.ase: object \"A\" (line 3): the file ends before its face list", {"/f/"},
       "the file ends before its face list\nsub/x.ase: object \"A\" (line 3)"},
      {"Pick an ASE file in the list.", {"/f"}, "Pick an ASE file in the list."},
      {"/g/y.bmp: compressed BMP (RLE8) is not supported", {"/f"},
       "compressed BMP (RLE8) is not supported\n/g/y.bmp"},
  };
  for (const auto& c : cases) QCOMPARE(ReasonText(QString::fromUtf8(c.text), c.folders), QString::fromUtf8(c.shown));
}

QTEST_MAIN(DialogLayoutTest)
#include "test_dialog_layout.moc"
