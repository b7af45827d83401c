#include "ui_support.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <QAction>
#include <QApplication>
#include <QWindow>

#include "ui/main_toolbar.h"
#include "ui/workspace/action_table.h"
#include "ui/workspace/main_window.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/splash.h"

namespace kyr::uitest {

namespace {

// The user's state folder of every window test: its own, empty, removed at the end, so that no
// test reads or leaves recovery copies where the user's editor keeps them.
struct TestStateFolder {
  QTemporaryDir folder;
  TestStateFolder() { qputenv("XDG_STATE_HOME", folder.path().toLocal8Bit()); }
};
const TestStateFolder kTestStateFolder;

}  // namespace

std::unique_ptr<kyr::ui::Editor> StartEditor(bool press_continue, const QString& pattern) {
  kyr::ui::EditorOptions options;
  options.pattern_path = pattern;
  return StartEditor(options, press_continue);
}

std::unique_ptr<kyr::ui::Editor> StartEditor(kyr::ui::EditorOptions options, bool press_continue) {
  // The same tests run with the panels in the main window when the test run asks for it, the
  // object view there at the classic size, so that their plane pixels are the classic picture's.
  const bool hosted_for_the_run = options.hosting == kyr::ui::Hosting::Classic && InMainWindow();
  if (hosted_for_the_run) options.hosting = kyr::ui::Hosting::Main;
  if (options.pattern_path.isEmpty()) options.pattern_path = QStringLiteral(KYR_ASSETS "/patern.bmp");
  // Each editor of a test remembers its colours in a file of its own, never in the user's.
  static QTemporaryDir settings;
  static int editors = 0;
  if (options.settings_file.isEmpty())
    options.settings_file = settings.filePath(QStringLiteral("settings-%1.ini").arg(++editors));
  auto editor = std::make_unique<kyr::ui::Editor>(options);
  if (hosted_for_the_run) {
    editor->objRender->setFixedSize(kyr::kObjectViewSize, kyr::kObjectViewSize);
    QCoreApplication::processEvents();
  }
  if (press_continue) Click(editor->splash, "Button1");
  return editor;
}

std::unique_ptr<kyr::ui::Editor> StartWithOneFrame(const QString& start_directory) {
  kyr::ui::EditorOptions options;
  options.start_directory = start_directory;
  auto ed = StartEditor(options);
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  ed->objects().frame_count[0] = 1;
  ed->menuObject->ObjectRefresh();
  return ed;
}

bool InMainWindow() { return qEnvironmentVariable("KYR_TEST_HOSTING") == QLatin1String("main"); }

bool Activate(QWidget* window) {
  window = window->window();
  if (!window->isVisible()) window->show();
  if (QWindow* handle = window->windowHandle()) handle->requestActivate();
  // Its own window has the focus (the offscreen platform may keep that of a window shown again
  // without telling the application it is active again).
  return QTest::qWaitFor([window] {
    return QApplication::activeWindow() == window || QGuiApplication::focusWindow() == window->windowHandle();
  });
}

void Click(QWidget* form, const char* name) {
  auto* button = Find<QAbstractButton>(form, name);
  QVERIFY2(button != nullptr, name);
  // In the main window the toolbar's buttons are its actions: the user presses those.
  auto* main = qobject_cast<kyr::ui::TMain*>(form);
  if (main && main->editor().workspace()->hosting() == kyr::ui::Hosting::Main) {
    for (const kyr::ui::ActionEntry& e : kyr::ui::ActionTable())
      if (e.panel == kyr::ui::PanelId::Toolbar && e.control && qstrcmp(e.control, name) == 0) {
        QAction* action = main->editor().workspace()->mainWindow()->action(e.name);
        QVERIFY2(action != nullptr, e.name);
        action->trigger();
        return;
      }
  }
  // A mouse click reaches a button only when it and its window are enabled, as for a user.
  if (!form->isVisible()) form->show();
  QTest::mouseClick(button, Qt::LeftButton);
}

bool FiveWindowsAre(const kyr::ui::Editor& editor, bool enabled) {
  for (QWidget* w : editor.FiveWindows())
    if (w->isEnabled() != enabled) return false;
  return true;
}

}  // namespace kyr::uitest

#include "model/normals.h"

namespace kyr::uitest {

void PutCube(kyr::object_lib& objects, int o, int half, int frames, const char* name) {
  using namespace kyr;
  const int16_t h = static_cast<int16_t>(half);
  const Vec16 corners[8] = {{int16_t(-h), int16_t(-h), int16_t(-h)}, {h, int16_t(-h), int16_t(-h)},
                            {h, h, int16_t(-h)},                     {int16_t(-h), h, int16_t(-h)},
                            {int16_t(-h), int16_t(-h), h},           {h, int16_t(-h), h},
                            {h, h, h},                               {int16_t(-h), h, h}};
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}};
  ClearObjectSlot(objects, o);
  objects.frame_count[o] = frames;
  objects.vertex_count[o] = 8;
  objects.face_count[o] = 12;
  objects.object_name[o] = name;
  objects.vertex_block[o][0] = MakeVertexBlock(8);
  for (int i = 0; i < 8; ++i) objects.vertex_block[o][0][i] = corners[i];
  objects.face_array[o] = MakeFaceArray(12);
  for (int f = 0; f < 12; ++f) {
    Face& face = objects.face_array[o][f];
    for (int c = 0; c < 3; ++c) face[kCorner0 + c] = static_cast<int16_t>(faces[f][c]);
    face[kShadingKind] = kShadeFlat;
    for (int k = 0; k < 9; ++k) face[kColour0 + k] = 160;
  }
  NormalRebuild(objects, o, 0);
  if (objects.object_count < o + 1) objects.object_count = o + 1;
}

}  // namespace kyr::uitest

#include <QListWidget>

namespace kyr::uitest {

bool ClickListItem(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  if (!list->window()->isVisible()) list->window()->show();
  list->scrollToItem(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  return true;
}

}  // namespace kyr::uitest

namespace kyr::uitest {

void PutScreenTriangles(kyr::object_lib& o, const std::vector<Tri>& tris) {
  using namespace kyr;
  const int n = 3 * static_cast<int>(tris.size());
  ClearObjectSlot(o, 0);
  o.object_count = std::max(o.object_count, 1);
  o.frame_count[0] = 1;
  o.vertex_count[0] = n;
  o.face_count[0] = static_cast<int>(tris.size());
  o.vertex_block[0][0] = MakeVertexBlock(n);
  o.face_array[0] = MakeFaceArray(o.face_count[0]);
  for (size_t i = 0; i < tris.size(); ++i) {
    const Tri& t = tris[i];
    const int xs[3] = {t.x0, t.x1, t.x2}, ys[3] = {t.y0, t.y1, t.y2};
    Face& f = o.face_array[0][i];
    for (int k = 0; k < 3; ++k) {
      const int v = 3 * static_cast<int>(i) + k;
      o.vertex_block[0][0][v] = {int16_t(200 - xs[k]), int16_t(200 - ys[k]), int16_t(t.z)};
      o.vertex_block[0][0][n + v] = {0, 0, 127};
      f[kCorner0 + k] = static_cast<int16_t>(v);
      for (int c = 0; c < 3; ++c) f[kColour0 + 3 * k + c] = 200;
    }
    f[kShadingKind] = t.kind;
  }
}

void ShowPutObject(kyr::ui::Editor& editor) {
  kyr::ui::TMenu_Object* m = editor.menuObject;
  m->OnFrameGeometryChanged(0, 0);
  Click(m, "SpeedButton2");
  Find<QToolButton>(m, "SpeedButton21")->setChecked(false);  // parallel
  Find<QScrollBar>(m, "ScrollBar3")->setValue(-1);
  Click(m, "SpeedButton12");  // "All": the view is up
  Click(m, "SpeedButton1");   // "F": the "Texture" page
}

}  // namespace kyr::uitest
