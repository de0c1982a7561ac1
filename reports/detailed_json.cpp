#include "reports/detailed_json.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace hr {

namespace {

nlohmann::json Session(const TimeDBObject& punchIn, const TimeDBObject* punchOut, bool open) {
  nlohmann::json session;
  session["project"] = TextAsUtf8(punchIn.project);
  session["start"] = IsoTimeText(punchIn.time);
  session["end"] = punchOut ? nlohmann::json(IsoTimeText(punchOut->time)) : nlohmann::json();
  session["comment"] = TextAsUtf8(punchIn.comment);
  session["open"] = open;
  return session;
}

}  // namespace

std::string IsoTimeText(std::int32_t time) {
  const std::time_t t = time;
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  const long offset = tm.tm_gmtoff;
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60);
  char zone[32];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(text) + zone;
}

void WriteDetailedJson(const ReportRequest& request, const std::vector<TimeDBObject>& records,
                       std::ostream& out) {
  nlohmann::json sessions = nlohmann::json::array();
  const TimeDBObject* punchIn = nullptr;  // of the session open in the listing
  for (const TimeDBObject& record : records) {
    if (!request.InRange(record.time)) continue;
    if (record.IsPunchIn()) {
      if (punchIn) sessions.push_back(Session(*punchIn, nullptr, false));
      punchIn = &record;
    } else if (punchIn) {
      sessions.push_back(Session(*punchIn, &record, false));
      punchIn = nullptr;
    }
  }
  if (punchIn) sessions.push_back(Session(*punchIn, nullptr, true));
  out << sessions.dump(2) << '\n';
}

}  // namespace hr
