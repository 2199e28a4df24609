/*
 * Collects the findings of the data check as text and writes them out as one report. Add lists a
 * finding until its rule has used up its detail lines and then only counts it; Write puts the
 * numbered data files before the text and the hidden counts after it.
 */
#include "run_log.h"

#include <cstdio>
#include <string>

#include "velantis2_files.h"

#include "packed_time.h"

namespace velantis::engine {

std::string FormatPackedTime(int64_t packed) {
  const CivilTime t = UnpackTime(packed);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                t.minute, t.second);
  return buf;
}

RunLog::RuleCount& RunLog::Count(std::string_view rule) {
  for (auto& r : rules_)
    if (r.rule == rule) return r;
  // The returned reference lasts only until another new rule is added, because the vector may then
  // move its elements.
  rules_.push_back(RuleCount{std::string(rule)});
  return rules_.back();
}

void RunLog::Add(std::string_view rule, int file, int64_t line, int64_t time, std::string_view detail) {
  RuleCount& c = Count(rule);
  // The limit holds per rule: with 503 findings of one rule, 500 are listed and the report ends
  // with "3 more" for it.
  if (c.shown >= kDetailLimit) {
    ++c.hidden;
    return;
  }
  ++c.shown;
  text_ += rule;
  if (file > 0) {
    text_ += "  file ";
    text_ += std::to_string(file);
  }
  if (line > 0) {
    text_ += "  line ";
    text_ += std::to_string(line);
  }
  if (time != INT32_MIN) {
    text_ += "  time ";
    text_ += FormatPackedTime(time);
  }
  if (!detail.empty()) {
    text_ += "  ";
    text_ += detail;
  }
  text_ += "\r\n";
}

void RunLog::AddBeyondLimit(std::string_view rule, int64_t count) {
  Count(rule).hidden += count;
}

void RunLog::Note(std::string_view text) {
  text_ += text;
  text_ += "\r\n";
}

bool RunLog::Write(const std::filesystem::path& file, const std::vector<std::string>& dataFiles) const {
  std::string out = "Velantis data check\r\n\r\nData files:\r\n";
  // Numbering starts at 1 to match the file numbers in the findings.
  for (size_t i = 0; i < dataFiles.size(); ++i) out += "  " + std::to_string(i + 1) + ": " + dataFiles[i] + "\r\n";
  out += "\r\nFindings (rule, file number, line, record time, details):\r\n";
  out += text_;
  bool any = false;
  for (const auto& r : rules_) {
    if (r.hidden == 0) continue;
    if (!any) out += "\r\nFurther findings not listed one by one:\r\n";
    any = true;
    out += "  " + std::string(r.rule) + ": " + std::to_string(r.hidden) + " more\r\n";
  }
  return velantis::files::WriteFileNoFollow(file, out);
}

}  // namespace velantis::engine
