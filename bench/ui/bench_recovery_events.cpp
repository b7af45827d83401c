// How long the editor's events wait while it keeps its recovery copy (RecoveryKeeper): the
// snapshot is taken on the window thread, the file written on a background thread.
//
// BM_RecoveryEventWait/P/R: an editor holds a project of 5.07 MB (P = 0: 10 objects, 8 textures)
// or 61.5 MB (P = 1: 200 objects, 8 textures, just under kRecoverySnapshotLimit), and for two
// seconds its project name is edited every 50 ms through the change route (one undo step each).
// With R = 1 every change is copied at once (delay 0: a snapshot follows each change as soon as
// the last copy is written); with R = 0 no copy is made in the run (the baseline). A timer of
// 1 ms measures how late its events are delivered. Counters: max_wait_ms (the longest an event
// waited beyond its time), mean_wait_ms, and copies (written in the run).
//
// Built with the windows: cmake --build build --target kyr_bench_ui && build/kyr_bench_ui
// (offscreen unless QT_QPA_PLATFORM says otherwise).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <string>

#include "ui_bench_support.h"
#include "edit/objects.h"
#include "edit/undo.h"
#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/recovery_keeper.h"
#include "ui/splash.h"

using namespace kyr;
using namespace kyr::ui;

namespace {

void BM_RecoveryEventWait(benchmark::State& state) {
  const bool recovery = state.range(1) != 0;
  QTemporaryDir folder;
  EditorOptions options;
  options.pattern_path = QStringLiteral(KYR_ASSETS "/patern.bmp");
  options.recovery_folder = folder.path();
  options.recovery_delay_ms = recovery ? 0 : 24 * 3600 * 1000;
  Editor ed(options);
  ed.splash->Button1Click();
  PutBuiltProject(ed, state.range(0) == 0 ? 10 : 200, 8, state);
  int copies = 0;
  QObject::connect(ed.recovery(), &RecoveryKeeper::copyWritten, [&](bool ok) { copies += ok ? 1 : 0; });

  double max_wait = 0, total_wait = 0;
  int64_t probes = 0;
  int names = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer probe, edit;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      const double wait = std::max(0.0, (now - last) / 1e6 - 1.0);
      max_wait = std::max(max_wait, wait);
      total_wait += wait;
      ++probes;
      last = now;
    });
    edit.setInterval(50);
    QObject::connect(&edit, &QTimer::timeout, [&] {
      const std::string name = "edit " + std::to_string(++names);
      ed.hub()->Record(Scope::ProjectName(), ProjectNameStepName(),
                       [&] { return SetProjectName(ed.objects(), name); });
    });
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    last = clock.nsecsElapsed();
    probe.start();
    edit.start();
    loop.exec();
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
  }
  // The last write ends before the editor goes.
  QElapsedTimer settle;
  settle.start();
  while (!ed.recovery()->idle() && settle.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  state.counters["max_wait_ms"] = max_wait;
  state.counters["mean_wait_ms"] = probes ? total_wait / probes : 0;
  state.counters["copies"] = copies;
}
BENCHMARK(BM_RecoveryEventWait)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
