// How long the editor takes to become usable in its main window, and to move its panels between
// the main window and the classic windows.
//
// BM_StartMainWindow: from nothing (the application running) to a main window shown with its
// layout restored from the settings, "Continue" pressed and the pending events (layout, first
// paint) handled. BM_StartClassic: the same for the classic windows, for comparison.
// BM_SwitchHosting/D: one switch with a project of 10 objects and 8 textures open, the material
// view and the object view shown; D = 0 main window → classic windows, D = 1 back; the pending
// events handled.
//
// Built with the windows: cmake --build build --target kyr_bench_ui && build/kyr_bench_ui
// --benchmark_filter='Start|Switch' (offscreen unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "ui_bench_support.h"
#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/splash.h"
#include "ui/workspace/main_window.h"
#include "ui/workspace/workspace.h"

using namespace kyr;
using namespace kyr::ui;

namespace {

EditorOptions Options(const QTemporaryDir& folder, Hosting hosting) {
  EditorOptions options;
  options.pattern_path = QStringLiteral(KYR_ASSETS "/patern.bmp");
  options.recovery_folder = folder.filePath(QStringLiteral("recovery"));
  options.settings_file = folder.filePath(QStringLiteral("kyr.ini"));
  options.hosting = hosting;
  return options;
}

void Settle() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void StartBench(benchmark::State& state, Hosting hosting) {
  QTemporaryDir folder;
  {
    // A layout kept by an earlier run: a dock moved and the window resized.
    Editor first(Options(folder, Hosting::Main));
    MainWindow* w = first.workspace()->mainWindow();
    w->resize(1200, 800);
    first.workspace()->SaveLayout();
  }
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto ed = std::make_unique<Editor>(Options(folder, hosting));
    ed->splash->Button1Click();
    Settle();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    state.PauseTiming();
    ed.reset();
    Settle();
    state.ResumeTiming();
  }
}

void BM_StartMainWindow(benchmark::State& state) { StartBench(state, Hosting::Main); }
void BM_StartClassic(benchmark::State& state) { StartBench(state, Hosting::Classic); }
BENCHMARK(BM_StartMainWindow)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartClassic)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void Press(QWidget* panel, const char* name) {
  if (auto* b = panel->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isEnabled()) b->click();
}

void BM_SwitchHosting(benchmark::State& state) {
  QTemporaryDir folder;
  Editor ed(Options(folder, Hosting::Main));
  ed.splash->Button1Click();
  PutBuiltProject(ed, 10, 8, state);
  Settle();
  Press(ed.menuObject, "SpeedButton12");  // the object view
  Press(ed.menuMap, "SpeedButton1");      // the material view
  Settle();
  const bool to_classic = state.range(0) == 0;
  for (auto _ : state) {
    state.PauseTiming();
    ed.workspace()->SwitchTo(to_classic ? Hosting::Main : Hosting::Classic, false);
    Settle();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    ed.workspace()->SwitchTo(to_classic ? Hosting::Classic : Hosting::Main, false);
    Settle();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_SwitchHosting)->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
