// The punch state hrstatus prints and the session bus serves, read from a
// database of 100,000 and 1,000,000 records: it walks from the batch
// before this week's first record, so it stays flat however long the
// history (under 3 ms at 1,000,000).
#include <benchmark/benchmark.h>

#include "bench/bench_history.h"
#include "statebus/punch_state.h"

namespace {

void BM_ReadPunchState(benchmark::State& state) {
  const auto shape = static_cast<hr::bench::Shape>(state.range(1));
  const hr::bench::History& history =
      hr::bench::MakeHistory(static_cast<std::size_t>(state.range(0)), shape);
  // "Now" an hour into the history's last day, punched in or not.
  const std::int32_t now = history.last - 86400 + 11 * 3600;
  for (auto _ : state) {
    hr::PunchState punch;
    benchmark::DoNotOptimize(hr::ReadPunchState(history.path, now, punch));
    benchmark::DoNotOptimize(punch.weekSeconds);
  }
  state.SetLabel(hr::bench::ShapeName(shape));
}
BENCHMARK(BM_ReadPunchState)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
