// The Sessions window on 1,000,000 records, on the offscreen platform:
// from opening to a week drawn (the window made, shown on a week in the
// middle of the file or its last, and painted), and an edit carried out
// from a drag's release (preview read, OK, the edit computed again under
// the file's lock and written) to the week drawn again.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>

#include "bench/bench_history.h"
#include "bench/bench_scratch.h"
#include "editing/ui/sessions_window.h"
#include "platform/qt/message_box.h"

namespace {

namespace fs = std::filesystem;
using hr::bench::Shape;
using hr::editing::SessionsWindow;
using hr::editing::WeekStrip;

constexpr std::size_t kRecords = 1000000;

const fs::path& Dir() { return hr::bench::ScratchDir("sessions-window"); }

// A copy of the history of `shape` to edit, made once.
std::string Copy(Shape shape) {
  const std::string path = (Dir() / (std::string(hr::bench::ShapeName(shape)) + ".hrd")).string();
  if (!fs::exists(path)) fs::copy_file(hr::bench::MakeHistory(kRecords, shape).path, path);
  return path;
}

std::int32_t WeekOf(const hr::bench::History& history, bool last) {
  return last ? history.last - 3 * 86400 : history.first + (history.last - history.first) / 2;
}

void BM_OpenOnAWeek(benchmark::State& state, Shape shape, bool last) {
  const hr::bench::History& history = hr::bench::MakeHistory(kRecords, shape);
  std::size_t drawn = 0;
  for (auto _ : state) {
    SessionsWindow window(history.path, {});
    window.ShowWeekOf(WeekOf(history, last));
    window.show();
    const QPixmap picture = window.grab();
    benchmark::DoNotOptimize(picture.cacheKey());
    drawn = window.Week().size();
  }
  if (drawn == 0) state.SkipWithError("the week drawn holds no session");
  state.counters["sessions"] = static_cast<double>(drawn);
}
BENCHMARK_CAPTURE(BM_OpenOnAWeek, middle / punched, Shape::kPunched, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenOnAWeek, middle / rewritten, Shape::kRewritten, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenOnAWeek, last / punched, Shape::kPunched, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenOnAWeek, last / rewritten, Shape::kRewritten, true)
    ->Unit(benchmark::kMillisecond);

// A session of the week's middle dragged a minute later at its start, the
// preview answered OK; undone after each run without the clock.
void BM_DragApplied(benchmark::State& state, Shape shape) {
  const std::string path = Copy(shape);
  const hr::bench::History& history = hr::bench::MakeHistory(kRecords, shape);
  SessionsWindow window(path, {});
  window.ShowWeekOf(WeekOf(history, false));
  window.show();
  hr::platform::SetMessageBoxResponder(
      [](const hr::platform::MessageBoxRequest&) { return hr::platform::MessageAnswer::kOk; });
  for (auto _ : state) {
    const std::size_t k = window.Week().size() / 2;
    if (k == 0) return state.SkipWithError("the week holds no session");
    window.DragSession(k, WeekStrip::Grip::kStart, window.Week()[k].session.start + 60);
    state.PauseTiming();
    if (!window.UndoButton()->isEnabled()) return state.SkipWithError("the drag wrote nothing");
    window.Undo();
    state.ResumeTiming();
  }
  hr::platform::SetMessageBoxResponder({});
}
BENCHMARK_CAPTURE(BM_DragApplied, punched, Shape::kPunched)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_DragApplied, rewritten, Shape::kRewritten)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The undo journal of the edits goes with the scratch folder.
  ::setenv("XDG_STATE_HOME", Dir().c_str(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
