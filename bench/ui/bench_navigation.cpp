// An orbit drag in the object view of the main window, from the mouse event to the new picture on
// the widget: BM_OrbitDrag/W/H sends middle-button moves of 3 pixels over the 4,496-face sphere in
// MAP drawing (perspective-correct textures, as the main window starts) filling a picture of W by
// H, each handled and painted before the next; counters median_ms and p99_ms over all the moves.
//
// Built with the windows: cmake --build build --target kyr_bench_ui && build/kyr_bench_ui
// --benchmark_filter=Orbit (offscreen unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "sphere_scene.h"
#include "ui/editor.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/splash.h"
#include "ui_bench_support.h"

using namespace kyr;
using namespace kyr::ui;

namespace {

void Press(QWidget* panel, const char* name) {
  if (auto* b = panel->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isEnabled()) b->click();
}

void BM_OrbitDrag(benchmark::State& state) {
  QTemporaryDir folder;
  EditorOptions options;
  options.pattern_path = QStringLiteral(KYR_ASSETS "/patern.bmp");
  options.recovery_folder = folder.filePath(QStringLiteral("recovery"));
  options.settings_file = folder.filePath(QStringLiteral("kyr.ini"));
  options.hosting = Hosting::Main;
  Editor ed(options);
  ed.splash->Button1Click();
  {
    bench::SphereScene sphere(bench::SphereScene::kMap);
    ProjectFileData data;
    std::string error;
    if (!ParseProjectFile(SerializeProject(*sphere.project.maps, *sphere.project.objects), data, error))
      state.SkipWithError(error.c_str());
    ApplyProjectFile(std::move(data), ed.maps(), ed.objects());
    emit ed.hub()->projectReplaced();
  }
  TObj_Render* view = ed.objRender;
  view->setFixedSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QCoreApplication::processEvents();
  Press(ed.menuObject, "SpeedButton12");  // "All"
  Press(ed.menuObject, "SpeedButton16");  // "MAP"
  QCoreApplication::processEvents();
  QWidget* plane = view->presentation();
  const QPointF centre = plane->rect().center();
  std::vector<double> ms;
  for (auto _ : state) {
    QMouseEvent press(QEvent::MouseButtonPress, centre, plane->mapToGlobal(centre), Qt::MiddleButton,
                      Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(plane, &press);
    QElapsedTimer total;
    total.start();
    for (int i = 1; i <= 60; ++i) {
      const QPointF at = centre + QPointF(3.0 * i, 1.0 * i);
      QElapsedTimer clock;
      clock.start();
      QMouseEvent move(QEvent::MouseMove, at, plane->mapToGlobal(at), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
      QApplication::sendEvent(plane, &move);
      plane->repaint();  // the new picture on the widget
      ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, centre, plane->mapToGlobal(centre), Qt::MiddleButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plane, &release);
    state.SetIterationTime(total.nsecsElapsed() / 1e9 / 60);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["faces"] = ed.objects().face_count[0];
}
BENCHMARK(BM_OrbitDrag)->Args({400, 400})->Args({1920, 1080})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
