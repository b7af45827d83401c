// Recovery after a crash: the copy that follows the unsaved changes, the question at start, and
// an editor killed with SIGKILL whose work comes back byte for byte.
//
// The process test runs this program a second time as the editor to be killed
// (--edit-until-killed STATE PROJECT EXPECTED): it opens PROJECT, edits it through the windows,
// waits until its recovery copy in STATE holds the edit, writes the document's bytes to EXPECTED,
// says "ready" and runs until it is killed.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "project/project_file.h"
#include "project/recovery.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/file_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/recovery_keeper.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

std::vector<uint8_t> Document(Editor& ed) { return SerializeProject(ed.maps(), ed.objects()); }

std::vector<uint8_t> FileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::vector<uint8_t>(b.begin(), b.end());
}

void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// A project of one cube named `name`, as a file's bytes.
std::vector<uint8_t> CubeProject(const char* name) {
  Project p = NewProject();
  PutCube(*p.objects, 0, 40, 1, name);
  p.objects->project_name = name;
  return SerializeProject(*p.maps, *p.objects);
}

// Leaves `bytes` in `folder` as the copy of an editor that did not end: its lock names this
// process's pid with another start time (the pid of a dead editor, since taken by another).
void LeaveCopy(const QString& folder, const std::vector<uint8_t>& bytes, const QString& project_file,
               int64_t changed_at) {
  ProcessStamp dead = ThisProcess();
  dead.start_ticks += 1;
  RecoveryStore store(folder.toStdString(), dead);
  RecoveryNote note;
  note.project_file = project_file.toStdString();
  note.changed_at = changed_at;
  std::string error;
  QVERIFY2(store.Write(bytes, note, error), error.c_str());
}

// The files of `folder`, sorted.
QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

EditorOptions InFolder(const QString& folder, int delay_ms = 30000) {
  EditorOptions options;
  options.recovery_folder = folder;
  options.recovery_delay_ms = delay_ms;
  return options;
}

// The recovery question now shown over the toolbar, or null.
QMessageBox* Question(Editor& ed) {
  for (QMessageBox* b : ed.DialogParent()->findChildren<QMessageBox*>(QStringLiteral("RecoveryQuestion")))
    if (b->isVisible()) return b;
  return nullptr;
}

QMessageBox* ShownBox(Editor& ed, const char* name) {
  for (QMessageBox* b : ed.DialogParent()->findChildren<QMessageBox*>(QString::fromLatin1(name)))
    if (b->isVisible()) return b;
  return nullptr;
}

QString At(int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("HH:mm")); }

// The project saved through the save dialog under the full path `path`.
void SaveAs(Editor& ed, const QString& path) {
  Click(ed.main, "Save");
  auto* name = Find<QLineEdit>(ed.saveProject, "Edit1");
  QTest::mouseClick(name, Qt::LeftButton);
  name->setText(path);
  Click(ed.saveProject, "BitBtn2");
}

// The copy of `ed` holds its document and nothing is waiting to be copied.
bool CopyHoldsTheDocument(Editor& ed) {
  const QString copy = QString::fromStdString(ed.recovery()->store().copy_path());
  return ed.recovery()->idle() && QFile::exists(copy) && FileBytes(copy) == Document(ed);
}

bool NoCopy(Editor& ed) {
  const RecoveryStore& store = ed.recovery()->store();
  return ed.recovery()->idle() && !QFile::exists(QString::fromStdString(store.copy_path())) &&
         !QFile::exists(QString::fromStdString(store.lock_path()));
}

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT
 private slots:
  void copyFollowsTheUnsavedChanges();
  void copyComesWhileChangesKeepComing();
  void quitDiscardRemovesTheCopy();
  void projectAboveTheLimitIsNotCopied();
  void questionAnswers_data();
  void questionAnswers();
  void projectNamedAtStartWaitsForTheAnswer_data();
  void projectNamedAtStartWaitsForTheAnswer();
  void copiesAskedNewestFirst();
  void damagedCopyIsKeptAside();
  void killedEditorsWorkIsRecovered();
};

void RecoveryTest::copyFollowsTheUnsavedChanges() {
  QTemporaryDir state, files;
  auto ed = StartEditor(InFolder(state.path(), 0));
  QCOMPARE(ed->recovery()->delay(), 0);
  Click(ed->main, "View_Obj");
  QVERIFY(Files(state.path()).isEmpty());
  Click(ed->menuObject, "BitBtn7");  // "Add": a change
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
  QCOMPARE(Files(state.path()).size(), 2);  // the copy and its lock
  Click(ed->menuObject, "BitBtn7");
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
  // Undone back to the save point (the start): nothing to recover.
  Click(ed->main, "Undo");
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
  Click(ed->main, "Undo");
  QTRY_VERIFY(NoCopy(*ed));
  Click(ed->main, "Redo");
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
  // Saved: nothing to recover.
  SaveAs(*ed, files.filePath(QStringLiteral("saved.kyr")));
  QVERIFY(!ed->hub()->modified());
  QTRY_VERIFY(NoCopy(*ed));
  QVERIFY(Files(state.path()).isEmpty());
}

void RecoveryTest::copyComesWhileChangesKeepComing() {
  // A user who changes something more often than the delay still gets a copy: the delay runs from
  // the first change not yet copied, not from the newest.
  QTemporaryDir state;
  auto ed = StartEditor(InFolder(state.path(), 300));
  QCOMPARE(ed->recovery()->delay(), 300);
  Click(ed->main, "View_Obj");
  const QString copy = QString::fromStdString(ed->recovery()->store().copy_path());
  const int objects_before = ed->objects().object_count;
  int changes = 0;
  auto add = [&] {
    if (ed->objects().object_count == kMaxObjects) return;
    Click(ed->menuObject, "BitBtn7");
    ++changes;
  };
  QTimer user;  // "Add" every 50 ms, until the copy is there (or the objects run out)
  user.setInterval(50);
  connect(&user, &QTimer::timeout, add);
  add();
  user.start();
  // The copy comes about 300 ms after the first change; the margin is for a busy machine.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 10000);
  user.stop();
  QVERIFY2(ed->objects().object_count < kMaxObjects, "the changes stopped before the copy came");
  QCOMPARE(int(ed->objects().object_count), objects_before + changes);  // every click a change
  // Once they stop, the copy catches up with the last of them.
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
}

void RecoveryTest::quitDiscardRemovesTheCopy() {
  QTemporaryDir state;
  auto ed = StartEditor(InFolder(state.path(), 0));
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
  Click(ed->main, "Quit");
  QTest::mouseClick(ed->main->leaveQuestion()->button(QMessageBox::Discard), Qt::LeftButton);
  QVERIFY(ed->main->hasLeft());
  QTRY_VERIFY(NoCopy(*ed));
  QVERIFY(Files(state.path()).isEmpty());
}

void RecoveryTest::projectAboveTheLimitIsNotCopied() {
  QTemporaryDir state;
  auto ed = StartEditor(InFolder(state.path(), 0));
  // 256 masked textures of 256 by 256: 64 MiB, and one byte more.
  mapping_lib& m = ed->maps();
  m.texture_count = kMaxTextures;
  for (int t = 0; t < kMaxTextures; ++t) {
    m.texture_kind[t] = kTextureMasked;
    m.texture_width[t] = m.texture_height[t] = kMaxTextureSize;
    m.pixel_data[t].assign(3 * kMaxTextureSize * kMaxTextureSize, uint8_t(t));
    m.mask_data[t].assign(kMaxTextureSize * kMaxTextureSize, 255);
  }
  m.mask_data[0].push_back(255);
  QVERIFY(RecoverySnapshotBytes(ed->maps(), ed->objects()) == kRecoverySnapshotLimit + 1);
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  QVERIFY(ed->hub()->modified());
  QTRY_VERIFY(ed->recovery()->idle());
  QVERIFY(Files(state.path()).isEmpty());
  // Back under the limit, the next change is copied.
  m.mask_data[0].pop_back();
  Click(ed->menuObject, "BitBtn7");
  QTRY_VERIFY(CopyHoldsTheDocument(*ed));
}

void RecoveryTest::questionAnswers_data() {
  QTest::addColumn<QString>("how");  // "click NAME" or "key NAME"
  QTest::addColumn<QString>("answer");
  QTest::newRow("click Recover") << "click Recover" << "Recover";
  QTest::newRow("click Discard") << "click Discard" << "Discard";
  QTest::newRow("click Later") << "click Later" << "Later";
  QTest::newRow("Enter is the default, Recover") << "key Enter" << "Recover";
  QTest::newRow("Esc is Later") << "key Esc" << "Later";
  QTest::newRow("Tab to Discard, Space") << "key Tab Space" << "Discard";
}

void RecoveryTest::questionAnswers() {
  QFETCH(QString, how);
  QFETCH(QString, answer);
  QTemporaryDir state, files;
  const QString project = files.filePath(QStringLiteral("demo.kyr"));
  const std::vector<uint8_t> lost = CubeProject("lost work");
  const int64_t changed = QDateTime::currentSecsSinceEpoch() - 3600;
  LeaveCopy(state.path(), lost, project, changed);
  const QStringList left = Files(state.path());

  auto ed = StartEditor(InFolder(state.path()), false);
  ed->OpenAtStart(QString());
  QVERIFY(Question(*ed) == nullptr);  // not over the splash
  Click(ed->splash, "Button1");
  QMessageBox* box = Question(*ed);
  QVERIFY(box != nullptr);
  QCOMPARE(box->text(), QStringLiteral("The editor did not close normally. Recover the unsaved work of demo.kyr "
                                       "(changed at %1)?").arg(At(changed)));
  QCOMPARE(box->windowModality(), Qt::ApplicationModal);
  // In the middle of the main window, or of the screen, not over the toolbar in its corner.
  const QPoint middle = InMainWindow() ? ed->DialogParent()->frameGeometry().center()
                                       : QGuiApplication::primaryScreen()->availableGeometry().center();
  QVERIFY((box->frameGeometry().center() - middle).manhattanLength() <= 2);
  QCOMPARE(box->defaultButton(), Find<QPushButton>(box, "Recover"));
  QCOMPARE(box->defaultButton()->text(), QStringLiteral("Recover"));
  QCOMPARE(Find<QPushButton>(box, "Discard")->text(), QStringLiteral("Discard"));
  QCOMPARE(Find<QPushButton>(box, "Later")->text(), QStringLiteral("Later"));

  const QStringList steps = how.split(QLatin1Char(' '));
  if (steps[0] == QLatin1String("click")) {
    QTest::mouseClick(Find<QPushButton>(box, steps[1].toLatin1().constData()), Qt::LeftButton);
  } else {
    QVERIFY(Activate(box));
    for (const QString& key : steps.mid(1)) {
      const Qt::Key k = key == QLatin1String("Enter") ? Qt::Key_Return
                        : key == QLatin1String("Esc") ? Qt::Key_Escape
                        : key == QLatin1String("Tab") ? Qt::Key_Tab
                                                      : Qt::Key_Space;
      QTest::keyClick(QApplication::focusWidget(), k);
    }
  }
  QTRY_VERIFY(Question(*ed) == nullptr);

  if (answer == QLatin1String("Recover")) {
    QVERIFY(Document(*ed) == lost);
    QVERIFY(ed->hub()->modified());
    QVERIFY(!Find<QToolButton>(ed->main, "Undo")->isEnabled());  // the work is not undone into nothing
    QCOMPARE(LastProjectFile(*ed), project);
    // The copy is this editor's own now, and no longer stale.
    QCOMPARE(FileBytes(QString::fromStdString(ed->recovery()->store().copy_path())), lost);
    QVERIFY(RecoveryStore(state.path().toStdString()).FindStale().empty());
  } else {
    QCOMPARE(ed->objects().object_count, 0);
    QVERIFY(!ed->hub()->modified());
    QCOMPARE(Files(state.path()), answer == QLatin1String("Later") ? left : QStringList());
  }
}

void RecoveryTest::projectNamedAtStartWaitsForTheAnswer_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("given");  // the project on the command line
  QTest::newRow("Later, then the given project opens") << "Later" << "given.kyr";
  QTest::newRow("Recover: the given project is not opened") << "Recover" << "given.kyr";
  QTest::newRow("Recover the given project's own work") << "Recover" << "demo.kyr";
}

void RecoveryTest::projectNamedAtStartWaitsForTheAnswer() {
  QFETCH(QString, answer);
  QFETCH(QString, given);
  QTemporaryDir state, files;
  const std::vector<uint8_t> lost = CubeProject("lost work");
  WriteBytes(files.filePath(QStringLiteral("given.kyr")), CubeProject("given"));
  WriteBytes(files.filePath(QStringLiteral("demo.kyr")), CubeProject("demo as saved"));
  LeaveCopy(state.path(), lost, files.filePath(QStringLiteral("demo.kyr")), QDateTime::currentSecsSinceEpoch());

  auto ed = StartEditor(InFolder(state.path()), false);
  ed->OpenAtStart(files.filePath(given));
  QCOMPARE(ed->objects().object_count, 0);  // the question comes first
  Click(ed->splash, "Button1");
  QVERIFY(Question(*ed) != nullptr);
  QTest::mouseClick(Find<QPushButton>(Question(*ed), answer.toLatin1().constData()), Qt::LeftButton);
  QMessageBox* problem = ShownBox(*ed, "StartProblem");
  if (answer == QLatin1String("Later")) {
    QVERIFY(Document(*ed) == CubeProject("given"));
    QVERIFY(!ed->hub()->modified());
    QVERIFY(problem == nullptr);
    return;
  }
  QVERIFY(Document(*ed) == lost);
  if (given == QLatin1String("demo.kyr")) {
    QVERIFY(problem == nullptr);
  } else {
    QVERIFY(problem != nullptr);
    QCOMPARE(problem->text(), QStringLiteral("%1 was not opened: the recovered work of demo.kyr is open.")
                                  .arg(files.filePath(given)));
    QCOMPARE(ed->startProblem(), problem->text());
  }
}

void RecoveryTest::copiesAskedNewestFirst() {
  QTemporaryDir state;
  const int64_t now = QDateTime::currentSecsSinceEpoch();
  LeaveCopy(state.path(), CubeProject("older"), QStringLiteral("/work/older.kyr"), now - 7200);
  LeaveCopy(state.path(), CubeProject("newer"), QString(), now - 60);
  auto ed = StartEditor(InFolder(state.path()), false);
  ed->OpenAtStart(QString());
  Click(ed->splash, "Button1");
  QVERIFY(Question(*ed)->text().contains(QStringLiteral("of a new project (changed at %1)").arg(At(now - 60))));
  QTest::mouseClick(Find<QPushButton>(Question(*ed), "Discard"), Qt::LeftButton);
  QTRY_VERIFY(Question(*ed) != nullptr);
  QVERIFY(Question(*ed)->text().contains(QStringLiteral("of older.kyr (changed at %1)").arg(At(now - 7200))));
  QTest::mouseClick(Find<QPushButton>(Question(*ed), "Later"), Qt::LeftButton);
  QTRY_VERIFY(Question(*ed) == nullptr);
  const std::vector<StaleCopy> kept = RecoveryStore(state.path().toStdString()).FindStale();
  QCOMPARE(int(kept.size()), 1);
  QCOMPARE(kept[0].note.project_file, std::string("/work/older.kyr"));
}

void RecoveryTest::damagedCopyIsKeptAside() {
  QTemporaryDir state;
  const std::vector<uint8_t> damaged = {'K', 'Y', 'R', ' ', 'F', 'i', 'l', 'e', ' ', 'V', '1', 0};
  LeaveCopy(state.path(), damaged, QStringLiteral("/work/demo.kyr"), QDateTime::currentSecsSinceEpoch());
  auto ed = StartEditor(InFolder(state.path()), false);
  ed->OpenAtStart(QString());
  Click(ed->splash, "Button1");
  QTest::mouseClick(Find<QPushButton>(Question(*ed), "Recover"), Qt::LeftButton);
  QMessageBox* problem = ShownBox(*ed, "RecoveryProblem");
  QVERIFY(problem != nullptr);
  const QStringList files = Files(state.path());
  QCOMPARE(files.size(), 1);  // the copy under its new name, and no lock
  QVERIFY2(files[0].contains(QLatin1String(".damaged-")) && files[0].endsWith(QLatin1String(".kyr")),
           qPrintable(files[0]));
  QCOMPARE(FileBytes(state.filePath(files[0])), damaged);
  QVERIFY2(problem->text().startsWith(QStringLiteral("The recovery copy of demo.kyr cannot be read: ")),
           qPrintable(problem->text()));
  QVERIFY2(problem->text().endsWith(QStringLiteral("It is kept as %1.").arg(state.filePath(files[0]))),
           qPrintable(problem->text()));
  QCOMPARE(ed->objects().object_count, 0);
  QVERIFY(!ed->hub()->modified());
  QVERIFY(RecoveryStore(state.path().toStdString()).FindStale().empty());  // not asked about again
}

void RecoveryTest::killedEditorsWorkIsRecovered() {
  QTemporaryDir dir;
  const QString state = dir.filePath(QStringLiteral("state"));
  const QString project = dir.filePath(QStringLiteral("given.kyr"));
  const QString expected = dir.filePath(QStringLiteral("expected.bin"));
  WriteBytes(project, CubeProject("given"));

  QProcess editor;
  editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The killed program cannot clean up its temporary folders: they go into this test's.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TMPDIR"), dir.path());
  editor.setProcessEnvironment(env);
  editor.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--edit-until-killed"), state, project, expected});
  QVERIFY(editor.waitForStarted());
  QByteArray said;
  while (!said.contains("ready") && editor.waitForReadyRead(60000)) said += editor.readAllStandardOutput();
  QVERIFY2(said.contains("ready"), said.constData());
  editor.kill();  // SIGKILL
  QVERIFY(editor.waitForFinished());
  QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
  const std::vector<uint8_t> before = FileBytes(expected);
  QVERIFY(!before.empty());
  QVERIFY(before != CubeProject("given"));  // the edit is in it

  auto ed = StartEditor(InFolder(state), false);
  ed->OpenAtStart(QString());
  Click(ed->splash, "Button1");
  QMessageBox* box = Question(*ed);
  QVERIFY(box != nullptr);
  QVERIFY2(box->text().contains(QStringLiteral("of given.kyr (changed at ")), qPrintable(box->text()));
  QTest::mouseClick(Find<QPushButton>(box, "Recover"), Qt::LeftButton);
  QVERIFY(Document(*ed) == before);
  QVERIFY(ed->hub()->modified());
  QCOMPARE(LastProjectFile(*ed), project);
}

namespace {

// The editor of the process test (see the top of the file).
int EditUntilKilled(const QString& state, const QString& project, const QString& expected) {
  auto ed = std::make_unique<Editor>(InFolder(state, 0));
  auto click = [](QWidget* form, const char* name) {
    QTest::mouseClick(form->findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  };
  ed->OpenAtStart(project);
  click(ed->splash, "Button1");
  click(ed->main, "View_Obj");
  click(ed->menuObject, "BitBtn1");        // "ALL"
  click(ed->menuObject, "SpeedButton19");  // "Flat" in the first paint colour
  auto* name = ed->menuObject->findChild<QLineEdit*>(QStringLiteral("Edit1"));
  name->setFocus();
  QTest::keyClicks(name, "-edited");
  if (!ed->hub()->modified() || ed->objects().object_name[0] != "given-edited") {
    std::fprintf(stderr, "the edit did not reach the document\n");
    return 2;
  }
  while (!CopyHoldsTheDocument(*ed)) QTest::qWait(10);
  const std::vector<uint8_t> document = Document(*ed);
  QFile out(expected);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(reinterpret_cast<const char*>(document.data()), qint64(document.size())) != qint64(document.size()))
    return 3;
  out.close();
  std::puts("ready");
  std::fflush(stdout);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  if (argc == 5 && std::strcmp(argv[1], "--edit-until-killed") == 0)
    return EditUntilKilled(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
  RecoveryTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
