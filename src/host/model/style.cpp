/*
 * Resolves cell colours, recognises date formats and stores each distinct cell style once.
 * StylePool finds candidates through HashStyle and confirms them with a full comparison, so cells
 * can hold a small index instead of a whole style. The default style is interned on construction
 * and so gets index 0.
 */
#include "host/model/style.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "host/model/palette.h"

namespace velantis {

long Colour::Resolve(long automatic) const {
  switch (kind) {
    case Kind::Automatic: return automatic;
    case Kind::Rgb: return value;
    case Kind::Index: return PaletteColour(int(value));
  }
  return automatic;
}

int Colour::PaletteIndex() const {
  if (kind == Kind::Automatic) return -4105;
  if (kind == Kind::Index) return int(value);
  // An RGB colour maps to the nearest of the 56 palette entries by squared distance, which needs
  // no root since only the order matters. The strict less-than below keeps the lowest index on a
  // tie.
  int best = 1;
  long best_distance = -1;
  for (int i = 1; i <= 56; ++i) {
    long p = PaletteColour(i);
    long dr = RedOf(p) - RedOf(value), dg = GreenOf(p) - GreenOf(value), db = BlueOf(p) - BlueOf(value);
    long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

namespace {
void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
void MixColour(std::size_t& h, const Colour& c) {
  Mix(h, std::size_t(c.kind));
  Mix(h, std::size_t(c.value));
}
void MixBorder(std::size_t& h, const Border& b) {
  Mix(h, std::size_t(b.style));
  Mix(h, std::size_t(b.weight));
  MixColour(h, b.colour);
}
}  // namespace

// Equal styles must hash equally, so only fields that take part in the comparison belong here. A
// field left out costs extra collisions, never a wrong match, because Intern compares whole
// styles.
std::size_t HashStyle(const CellStyle& s) {
  std::size_t h = std::hash<std::string>()(s.number_format);
  Mix(h, std::hash<std::string>()(s.font.name));
  Mix(h, std::hash<double>()(s.font.size));
  Mix(h, (s.font.bold << 0) | (s.font.italic << 1) | (int(s.font.underline) << 2) |
             (s.font.strikethrough << 4) | (int(s.font.script) << 5) | (s.locked << 7) | (s.formula_hidden << 8));
  MixColour(h, s.font.colour);
  Mix(h, std::size_t(s.fill.pattern));
  MixColour(h, s.fill.colour);
  MixBorder(h, s.borders.left);
  MixBorder(h, s.borders.top);
  MixBorder(h, s.borders.right);
  MixBorder(h, s.borders.bottom);
  Mix(h, std::size_t(s.alignment.horizontal) | (std::size_t(s.alignment.vertical) << 4) |
             (std::size_t(s.alignment.wrap) << 8));
  // The added 1000 keeps ordinary negative angles positive: -90 with indent 2 gives 910 * 64 + 2 =
  // 58242.
  Mix(h, std::size_t(s.alignment.orientation + 1000) * 64 + std::size_t(s.alignment.indent));
  return h;
}

bool IsDateFormat(const std::string& number_format) {
  // Date/time codes outside quoted text and brackets; "General" and pure number formats have none.
  bool in_quotes = false, in_brackets = false;
  for (std::size_t i = 0; i < number_format.size(); ++i) {
    char c = number_format[i];
    if (c == '"') {
      in_quotes = !in_quotes;
      continue;
    }
    // In 0.0 "days" the letters d, y and s are passed over here, so the format counts as a plain
    // number.
    if (in_quotes) continue;
    // After these three the next character is a literal, a spacer width or a fill, so a letter
    // there is no date code and both are skipped.
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') {
      in_brackets = true;
      // Elapsed time "[h]" / "[mm]" / "[ss]" counts as a time.
      if (i + 1 < number_format.size()) {
        char n = char(std::tolower(static_cast<unsigned char>(number_format[i + 1])));
        if (n == 'h' || n == 'm' || n == 's') return true;
      }
      continue;
    }
    if (c == ']') {
      in_brackets = false;
      continue;
    }
    if (in_brackets) continue;
    char l = char(std::tolower(static_cast<unsigned char>(c)));
    if (l == 'd' || l == 'y' || l == 'h' || l == 's' || l == 'm') return true;
  }
  return false;
}

StylePool::StylePool() { Intern(CellStyle{}); }

std::uint32_t StylePool::Intern(const CellStyle& s) {
  std::size_t h = HashStyle(s);
  auto [a, b] = by_hash_.equal_range(h);
  for (auto it = a; it != b; ++it)
    if (styles_[it->second] == s) return it->second;
  auto index = std::uint32_t(styles_.size());
  styles_.push_back(s);
  by_hash_.emplace(h, index);
  return index;
}

}  // namespace velantis
