// Cost of Edit Database on a long history: opening the dialog's data
// (the survey of the file, the texts) and deleting the older half of
// 1,000,000 records (the walk that writes the new file, the deleted-data
// file), on a file rewritten before or built by punching.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/deletion.h"
#include "dialogs/edit_database_check.h"

namespace {

constexpr int kRecords = 1000000;
constexpr std::int32_t kFirst = 700000000;

std::string Path(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The history as stored, made once per shape: sessions of ten minutes,
// every tenth punch in with a comment.
const std::string& History(bool punched) {
  static std::string bytes[2];
  std::string& made = bytes[punched];
  if (!made.empty()) return made;
  std::vector<hr::TimeDBObject> records;
  for (int i = 0; i < kRecords; ++i) {
    records.push_back({"Project " + std::to_string(i % 200), kFirst + i * 600,
                       static_cast<std::int16_t>(i % 2 == 0), i % 20 ? "" : "a comment"});
  }
  made.assign("\x12\x00\x00\x00\x00\x00\x00\x00", 8);
  if (punched) {
    for (const hr::TimeDBObject& record : records) made += hr::EncodeRecordBatches({record});
  } else {
    made += hr::EncodeRecordBatches(records);
  }
  return made;
}

void Restore(const std::string& path, bool punched = false) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << History(punched);
  std::filesystem::remove(hr::DeletedDataFileName(path));
}

// What the dialog does when it opens.
std::int32_t OpenDialogData(hr::TimeDatabase& db) {
  db.SurveyRecords();
  const hr::RecordSurvey& survey = *db.Survey();
  benchmark::DoNotOptimize(
      hr::MakeEditDatabaseTexts(survey.earliest, survey.latest, survey.last, false));
  benchmark::DoNotOptimize(hr::DeletedDataFileName(db.FileName()));
  return survey.earliest;
}

void BM_OpenDialogData(benchmark::State& state) {
  const std::string path = Path("hrbench-edit.hrd");
  Restore(path);
  hr::TimeDatabase db;
  db.SetFileName(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenDialogData(db));
    db.FreeRecords();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenDialogData)->Unit(benchmark::kMillisecond);

// Open, then OK: the older half removed (and kept in the deleted-data file
// with argument 1), the file rewritten once.
void BM_DeleteHalf(benchmark::State& state) {
  const std::string path = Path("hrbench-edit.hrd");
  const bool store = state.range(0) != 0;
  const bool punched = state.range(1) != 0;
  hr::TimeDatabase db;
  db.SetFileName(path);
  for (auto _ : state) {
    state.PauseTiming();
    Restore(path, punched);
    state.ResumeTiming();
    hr::DeletionRequest request;
    request.from = OpenDialogData(db);
    request.to = kFirst + kRecords / 2 * 600 - 1;
    if (store) request.deletedDataFile = hr::DeletedDataFileName(path);
    if (hr::RunDeletion(db, request) != hr::DeletionOutcome::kDone) state.SkipWithError("failed");
    db.FreeRecords();
  }
  std::filesystem::remove(path);
  std::filesystem::remove(hr::DeletedDataFileName(path));
}
BENCHMARK(BM_DeleteHalf)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
