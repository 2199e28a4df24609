/*
 * Reads a fixed-column text file into AnnexKData in a single forward pass: a header, then the
 * regression part and the application part, each with its dates, a count and one block of bins per
 * anemometer other than the reference. LineSource hands out the lines in order, so one read too
 * many or too few shifts everything after it. A field that holds no number counts as 0 and does
 * not stop the reading. The reader gives nothing when the file cannot be opened or the regression
 * count is 2 or less.
 */
#include "sheets/annexk_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "host/text/vb_date.h"
#include "results/library_text_fields.h"
#include "velantis2_number_parse.h"

namespace velantis {

namespace {

// The file's lines: a line ends at CR LF or at a lone CR (a lone LF stays inside the line, where
// the number rule ignores it).
class LineSource {
 public:
  explicit LineSource(std::string text) : text_(std::move(text)) {}
  // The next line, or nothing at the end of the file.
  std::optional<std::string> Next() {
    // A line end at the very end of the text adds no empty line: "a", CR, LF gives "a" and then
    // nothing.
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t cr = text_.find('\r', pos_);
    std::string line;
    if (cr == std::string::npos) {
      line = text_.substr(pos_);
      pos_ = text_.size();
    } else {
      line = text_.substr(pos_, cr - pos_);
      pos_ = cr + 1;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    return line;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// Only spaces count as blank, so a line holding a tab or a stray LF does not end a block.
bool IsBlankLine(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// Columns count from 1 and a field is ten wide, so the fields start at 1, 11, 21 and so on.
std::string_view Field(const std::string& line, int first) { return FixedField(line, first, first + 9); }

float AnnexKSingle(const std::string& line, int first) { return static_cast<float>(AnnexKFieldNumber(Field(line, first))); }

std::int32_t Count(const std::string& line, int first) { return AnnexKFieldCount(Field(line, first)); }

// A piece of a date-time line: a whole number with blanks around it.
std::optional<int> WholePiece(std::string_view line, std::size_t first, std::size_t length) {
  // The first column counts from 1. This test keeps substr within the line, which would otherwise
  // throw; a piece cut short by the line's end is still read.
  if (line.size() < first) return std::nullopt;
  std::string_view piece = line.substr(first - 1, length);
  while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  // At most six digits are taken, so the value stays within 999999 and cannot overflow an int. A
  // sign is refused by the digit test below.
  if (piece.empty() || piece.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : piece) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A missing or unreadable line leaves the target at its earlier value. The caller has consumed the
// line either way, so the reading position stays right.
void TakeDateTime(const std::optional<std::string>& line, double& target) {
  if (!line) return;
  if (const auto value = AnnexKDateTime(*line)) target = *value;
}

}  // namespace

double AnnexKFieldNumber(std::string_view field) {
  std::string s;
  for (char c : field) {
    // Blanks inside the field go too, so "1 2.5" reads as 12.5.
    if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
  }
  // The longest leading part that forms a decimal number.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  // A second point ends the number: "1.2.3" gives 1.2.
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == '.' && !point))) {
    if (s[i] == '.') {
      point = true;
    } else {
      ++digits;
    }
    ++i;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  // An exponent counts only when digits follow it: "3E+" gives 3, while "1.5E+02x" gives 150.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t expFirst = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j > expFirst) end = j;
  }
  const std::string number = s.substr(0, end);
  const double value = numbers::LeadingDouble(number);
  return std::isfinite(value) ? value : 0.0;
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
std::int32_t AnnexKFieldCount(std::string_view field) { return RoundHalfEvenToInt(AnnexKFieldNumber(field)); }

std::optional<double> AnnexKDateTime(std::string_view line) {
  // In " 05/03/2021 14:30" the day is at columns 2 to 3, the month at 5 to 6, the year at 8 to 11,
  // the hour at 13 to 14 and the minute at 16 to 17. The separators between them are not looked
  // at.
  const auto day = WholePiece(line, 2, 2);
  const auto month = WholePiece(line, 5, 2);
  const auto year = WholePiece(line, 8, 4);
  const auto hour = WholePiece(line, 13, 2);
  const auto minute = WholePiece(line, 16, 2);
  if (!day || !month || !year || !hour || !minute) return std::nullopt;
  return DateSerial(*year, *month, *day) + TimeSerial(*hour, *minute, 0);
}

std::optional<AnnexKData> ReadAnnexKFile(const std::filesystem::path& path, int anemometers, int reference,
                                         bool erase) {
  std::string text;
  bool opened = false;
  {
    // Binary mode keeps the CR characters that LineSource splits at. The inner block closes the
    // stream before the removal below, because Windows refuses to delete a file that is still open
    // this way.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      opened = true;
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Removal happens before the contents are judged, so a file that is rejected further down is
  // gone as well; a failed removal is ignored.
  if (erase) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  if (!opened) return std::nullopt;

  LineSource lines(std::move(text));
  AnnexKData data;
  if (const auto header = lines.Next()) {
    data.DirectionFrom = AnnexKSingle(*header, 1);
    data.DirectionTo = AnnexKSingle(*header, 11);
    data.SpeedAxisMin = AnnexKSingle(*header, 21);
    data.SpeedAxisMax = AnnexKSingle(*header, 31);
  }
  TakeDateTime(lines.Next(), data.RegressionStart);
  TakeDateTime(lines.Next(), data.RegressionEnd);
  std::optional<std::string> last = lines.Next();
  if (last) data.RegressionCount = Count(*last, 1);
  if (data.RegressionCount <= 2) return std::nullopt;

  // Anemometers count from 1, so there is one slot more than their number. With 3 anemometers and
  // reference 2 there are four slots, and slots 0 and 2 stay empty.
  data.Anemometers.assign(static_cast<std::size_t>(std::max(anemometers, 0)) + 1, AnnexKAnemometer{});
  // The row loop of a block: bin lines up to a blank line (or the end of the file); the loop's
  // first test looks at the line read just before it.
  auto readRows = [&](const std::function<void(const std::string&)>& take) {
    // The block starts from the line before it: after a count line, two bin lines and a blank
    // line, both bins are taken and the blank line is left in last. If last is already blank, no
    // line is read.
    while (last && !IsBlankLine(*last)) {
      last = lines.Next();
      if (last && !IsBlankLine(*last)) take(*last);
    }
  };

  for (int k = 1; k <= anemometers; ++k) {
    if (k == reference) continue;
    AnnexKAnemometer& a = data.Anemometers[static_cast<std::size_t>(k)];
    readRows([&](const std::string& line) {
      // Rows beyond the limit are dropped but still consumed, so the next block starts at the
      // right line.
      if (a.RegressionBins.size() >= kAnnexKMaxRows) return;
      a.RegressionBins.push_back({AnnexKSingle(line, 11), AnnexKSingle(line, 21), Count(line, 31), AnnexKSingle(line, 41),
                                  AnnexKSingle(line, 51)});
    });
    // The line after the blank one holds the fit. It also becomes the line that the next block's
    // first test looks at.
    last = lines.Next();
    if (last) {
      a.Slope = AnnexKSingle(*last, 11);
      a.Offset = AnnexKSingle(*last, 21);
      a.R2 = AnnexKSingle(*last, 31);
    }
  }

  TakeDateTime(lines.Next(), data.ApplicationStart);
  TakeDateTime(lines.Next(), data.ApplicationEnd);
  last = lines.Next();
  if (last) data.ApplicationCount = Count(*last, 1);

  for (int k = 1; k <= anemometers; ++k) {
    if (k == reference) continue;
    AnnexKAnemometer& a = data.Anemometers[static_cast<std::size_t>(k)];
    readRows([&](const std::string& line) {
      if (a.ApplicationBins.size() >= kAnnexKMaxRows) return;
      a.ApplicationBins.push_back({AnnexKSingle(line, 11), AnnexKSingle(line, 21), Count(line, 31), AnnexKSingle(line, 41),
                                   AnnexKSingle(line, 51), AnnexKSingle(line, 61)});
    });
    // This read still matters: it replaces the blank line in last, without which the next
    // anemometer's block would end before its first row.
    last = lines.Next();  // read and not interpreted
  }
  return data;
}

}  // namespace velantis
