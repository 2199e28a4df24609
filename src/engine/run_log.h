// Velantis.log: what the data check rejected, corrected or doubted, and why.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velantis::engine {

class RunLog {
 public:
  // One finding. file is 1-based (0 = not tied to a file), line 0 = not tied to a line,
  // time is a packed record time or INT32_MIN when none applies.
  void Add(std::string_view rule, int file, int64_t line, int64_t time, std::string_view detail);
  // Findings of a rule that came after kDetailLimit others of it were added: only counted.
  void AddBeyondLimit(std::string_view rule, int64_t count);
  // A free text line (headings, summary).
  void Note(std::string_view text);

  const std::string& Text() const { return text_; }
  bool Write(const std::filesystem::path& file, const std::vector<std::string>& dataFiles) const;

  // At most this many detail lines per rule; the rest are only counted.
  static constexpr int kDetailLimit = 500;

 private:
  struct RuleCount {
    std::string rule;
    int64_t shown = 0;
    int64_t hidden = 0;
  };
  RuleCount& Count(std::string_view rule);
  std::vector<RuleCount> rules_;
  std::string text_;
};

// "dd/mm/yyyy hh:nn:ss" of a packed time.
std::string FormatPackedTime(int64_t packed);

}  // namespace velantis::engine
