#include "host/model/header_footer.h"

#include <utility>

#include "host/model/page_setup.h"
#include "host/model/text_metrics.h"

namespace velantis {

namespace {

bool StartsPart(char c) { return c == 'L' || c == 'C' || c == 'R'; }

// The length of the code at `at` (an '&'): "&&" and the section codes are two characters, a font
// name "&\"...\"" runs to its closing quote, an ampersand at the end is one; any other code is its
// ampersand, the characters after it being text of the part ("&12", "&P").
std::size_t CodeLength(std::string_view s, std::size_t at) {
  if (at + 1 >= s.size()) return 1;
  const char next = s[at + 1];
  if (next == '&' || StartsPart(next)) return 2;
  if (next == '"') {
    const std::size_t close = s.find('"', at + 2);
    return close == std::string_view::npos ? s.size() - at : close + 1 - at;
  }
  return 1;
}

// Whether the part ends in an ampersand that begins no code of its own.
bool EndsInLoneAmpersand(std::string_view part) {
  bool lone = false;
  for (std::size_t i = 0; i < part.size();) {
    if (part[i] != '&') {
      lone = false;
      ++i;
      continue;
    }
    const std::size_t n = CodeLength(part, i);
    lone = i + n == part.size() && n == 1;
    i += n;
  }
  return lone;
}

}  // namespace

HeaderFooterParts SplitHeaderFooter(std::string_view s) {
  HeaderFooterParts parts;
  std::string* cur = &parts.center;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      const std::size_t next = s.find('&', i);
      const std::size_t end = next == std::string_view::npos ? s.size() : next;
      cur->append(s.substr(i, end - i));
      i = end;
      continue;
    }
    const std::size_t n = CodeLength(s, i);
    if (n == 2 && StartsPart(s[i + 1])) {
      cur = s[i + 1] == 'L' ? &parts.left : s[i + 1] == 'C' ? &parts.center : &parts.right;
    } else {
      cur->append(s.substr(i, n));
    }
    i += n;
  }
  return parts;
}

std::string JoinHeaderFooter(const HeaderFooterParts& p) {
  std::string s;
  for (const auto& [code, part] : {std::pair{"&L", &p.left}, std::pair{"&C", &p.center}, std::pair{"&R", &p.right}}) {
    if (part->empty()) continue;
    if (!s.empty() && s.back() == '&' && EndsInLoneAmpersand(s)) s += '&';
    s += code;
    s += *part;
  }
  return s;
}

std::string OddHeaderText(const PageSetup& p) {
  return JoinHeaderFooter({p.left_header, p.center_header, p.right_header});
}

std::string OddFooterText(const PageSetup& p) {
  return JoinHeaderFooter({p.left_footer, p.center_footer, p.right_footer});
}

bool HeaderFooterFits(const std::string& text) { return Utf8Length(text) <= kHeaderFooterMostCharacters; }

bool SetProgramsLeftFooter(PageSetup& p, const std::string& part) {
  // A footer that holds the part already keeps it, however long the file made the rest.
  if (p.left_footer == part) return true;
  if (!HeaderFooterFits(JoinHeaderFooter({part, p.center_footer, p.right_footer}))) return false;
  p.left_footer = part;
  return true;
}

}  // namespace velantis
