// hrreport: the three reports from the command line, for scripts and cron.
// It writes exactly the bytes the Create Report dialog writes to its file,
// to standard output or to --output, and shows the dialog's messages on
// standard error.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "database/clock.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "platform/locale_clock.h"
#include "platform/settings_file.h"
#include "platform/settings_lookup.h"
#include "reports/report_request.h"

namespace {

constexpr int kFailure = 255;

constexpr const char* kUsage =
    "Usage: hrreport [--db FILE] [--type summary|daily|detailed] [--format text|csv]\n"
    "                [--from MM/DD/YY] [--to MM/DD/YY] [--clock 12|24] [--output FILE]\n"
    "\n"
    "  --db FILE      the database; default: the one named in HRLOG.INI\n"
    "  --type TYPE    summary (time per project), daily (per day and project)\n"
    "                 or detailed (every punch); default: summary\n"
    "  --format FORM  text or csv; default: text\n"
    "  --from DATE    the starting date; default: January 1 of this year\n"
    "  --to DATE      the ending date; default: today\n"
    "  --clock 12|24  times of day in the detailed report; default: the locale's\n"
    "  --output FILE  the report file; default: standard output\n";

struct Options {
  std::optional<std::string> db;
  hr::ReportKind kind = hr::ReportKind::kSummary;
  hr::ReportFormat format = hr::ReportFormat::kText;
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<bool> use24Hour;
  std::optional<std::string> output;
  bool help = false;
};

// False on anything the usage does not allow.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help") {
      options.help = true;
      continue;
    }
    if (!arg.starts_with("--")) return false;
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    }
    if (!value) return false;
    if (name == "--db") {
      options.db = std::string(*value);
    } else if (name == "--type") {
      if (*value == "summary") {
        options.kind = hr::ReportKind::kSummary;
      } else if (*value == "daily") {
        options.kind = hr::ReportKind::kDaily;
      } else if (*value == "detailed") {
        options.kind = hr::ReportKind::kDetailed;
      } else {
        return false;
      }
    } else if (name == "--format") {
      if (*value == "text") {
        options.format = hr::ReportFormat::kText;
      } else if (*value == "csv") {
        options.format = hr::ReportFormat::kCsv;
      } else {
        return false;
      }
    } else if (name == "--from") {
      options.from = std::string(*value);
    } else if (name == "--to") {
      options.to = std::string(*value);
    } else if (name == "--clock") {
      if (*value == "12") {
        options.use24Hour = false;
      } else if (*value == "24") {
        options.use24Hour = true;
      } else {
        return false;
      }
    } else if (name == "--output") {
      options.output = std::string(*value);
    } else {
      return false;
    }
  }
  return true;
}

// Whether writing `output` would overwrite the database: the same file
// through any name, or the same path when the database does not exist yet.
bool IsSameFile(const std::string& output, const std::string& database) {
  struct stat a, b;
  if (::stat(output.c_str(), &a) == 0 && ::stat(database.c_str(), &b) == 0) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  std::error_code ec1, ec2;
  const auto outputPath = std::filesystem::weakly_canonical(std::filesystem::absolute(output), ec1);
  const auto databasePath =
      std::filesystem::weakly_canonical(std::filesystem::absolute(database), ec2);
  return !ec1 && !ec2 && outputPath == databasePath;
}

int Fail(std::string_view message) {
  std::cerr << message << '\n';
  return kFailure;
}

}  // namespace

int main(int argc, char** argv) {
  // Reports can be megabytes; the standard streams need not keep in step
  // with stdio.
  std::ios::sync_with_stdio(false);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return kFailure;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }

  hr::ReportRequest request;
  request.kind = options.kind;
  request.format = options.format;
  const hr::ReportDateError dateError =
      hr::SetReportDates(options.from.value_or(hr::DefaultStartDateText()),
                         options.to.value_or(hr::DefaultEndDateText()), request);
  if (dateError != hr::ReportDateError::kNone) return Fail(hr::ReportDateErrorText(dateError));

  std::string databaseName;
  if (options.db) {
    databaseName = *options.db;
  } else {
    hr::platform::DatabaseLookup found;
    std::string errorText;
    if (!hr::platform::LookUpDatabase(found, errorText)) {
      std::cerr << errorText;
      return kFailure;
    }
    databaseName = found.databaseName;
  }

  std::ofstream file;
  std::ostream* out = &std::cout;
  if (options.output) {
    if (options.output->empty()) return Fail("You must specify a report file name.");
    if (IsSameFile(*options.output, databaseName)) return Fail("Error creating file.");
    file.open(*options.output, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file) return Fail("Error creating file.");
    out = &file;
  }

  // A report only reads the database: no Open(), which would create a
  // missing file.
  hr::TimeDatabase database;
  database.SetFileName(databaseName);
  request.durationFormat =
      hr::DurationFormatFromSetting(hr::SettingsFile().ReadInt("Options", "TimeFormat", 0));
  request.use24Hour = options.use24Hour.value_or(hr::platform::LocaleUses24Hour());
  const bool written =
      hr::WriteReportFromDatabase(request, database, *out) == hr::ReportResult::kWritten;
  out->flush();
  if (file.is_open()) file.close();
  // A full disk or a closed pipe must not pass for a finished report.
  const bool failedWrite = options.output ? file.fail() : std::cout.fail();
  if (!written) return Fail("Error reading database file.");
  if (failedWrite) return Fail("Error writing report file.");
  return 0;
}
