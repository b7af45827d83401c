// Opening from outside: `kyr PROJECT.kyr`, and the options answered without a display.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

class CommandLineTest : public QObject {
  Q_OBJECT
 private slots:
  void opensTheProjectGiven();
  void badFileStartsEmptyAndSaysWhy();
  void helpAndVersionNeedNoDisplay();
};

// StartEditor(false) leaves the splash up, and the project is read before "Continue" is pressed. A
// load is not an edit, so the hub must stay clean afterwards.
void CommandLineTest::opensTheProjectGiven() {
  QTemporaryDir dir;
  Project p = NewProject();
  PutCube(*p.objects, 0, 40, 1, "given");
  std::string error;
  QVERIFY(WriteProjectFile(dir.filePath("given.kyr").toStdString(), *p.maps, *p.objects, error));
  auto ed = StartEditor(false);
  ed->OpenAtStart(dir.filePath("given.kyr"));
  QVERIFY(ed->startProblem().isEmpty());
  QCOMPARE(ed->objects().object_count, 1);
  QVERIFY(!ed->hub()->modified());
  Click(ed->splash, "Button1");
  Click(ed->main, "View_Obj");
  QVERIFY(Find<QWidget>(ed->menuObject, "SpeedButton2")->isEnabled());  // "V": the object has vertices
}

// A file that will not read leaves zero objects and a problem text naming the file. The message
// box is held back while the splash shows and appears only after "Continue", centred on the screen
// within 2 pixels.
void CommandLineTest::badFileStartsEmptyAndSaysWhy() {
  QTemporaryDir dir;
  QFile bad(dir.filePath("bad.kyr"));
  bad.open(QIODevice::WriteOnly);
  bad.write("not a project");
  bad.close();
  auto ed = StartEditor(false);
  ed->OpenAtStart(dir.filePath("bad.kyr"));
  QVERIFY(ed->startProblem().contains(QStringLiteral("bad.kyr")));
  QCOMPARE(ed->objects().object_count, 0);
  QVERIFY(ed->DialogParent()->findChild<QMessageBox*>(QStringLiteral("StartProblem")) == nullptr);
  Click(ed->splash, "Button1");
  auto* box = ed->DialogParent()->findChild<QMessageBox*>(QStringLiteral("StartProblem"));
  QVERIFY(box != nullptr && box->isVisible());
  QCOMPARE(box->text(), ed->startProblem());
  // In the middle of the screen, not over the toolbar in its corner.
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  QVERIFY((box->frameGeometry().center() - middle).manhattanLength() <= 2);
  box->close();
}

// Runs the kyr binary next to the test with every display variable removed, so any option that
// needs a window would fail. Each case checks the exit status, 0 for the known options and 2 for
// an unknown one, and the text printed.
void CommandLineTest::helpAndVersionNeedNoDisplay() {
  const QString kyr = QCoreApplication::applicationDirPath() + QStringLiteral("/kyr");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(var));
  struct Case {
    QString option;
    int status;
    QString says;
  };
  const Case cases[] = {{QStringLiteral("--version"), 0, QStringLiteral("KYR version 0.1b")},
                        {QStringLiteral("--help"), 0, QStringLiteral("usage: kyr [--classic] [PROJECT.kyr | MESH]")},
                        {QStringLiteral("--bogus"), 2, QStringLiteral("unexpected argument --bogus")}};
  for (const Case& c : cases) {
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(kyr, {c.option});
    // waitForFinished returns false if the run is still going after 20 seconds, which fails the
    // case.
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), c.status);
    // Both streams are joined, so the check holds whichever stream the program prints to.
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
    QVERIFY2(out.contains(c.says), qPrintable(out));
  }
}

QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"
