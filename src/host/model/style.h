#pragma once

// Cell formats: number format, font, fill, borders, alignment. A worksheet stores each distinct
// format once (StylePool) and every cell refers to it by index, so a million cells with a few
// formats stay cheap.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velantis {

// A colour: automatic (none), an RGB long (0x00BBGGRR) or a palette index 1..56.
struct Colour {
  enum class Kind : std::uint8_t { Automatic, Rgb, Index };
  Kind kind = Kind::Automatic;
  long value = 0;  // the RGB long, or the palette index

  static Colour Auto() { return {}; }
  static Colour FromRgb(long bgr) { return {Kind::Rgb, bgr}; }
  static Colour FromIndex(int index) { return {Kind::Index, index}; }
  bool IsAutomatic() const { return kind == Kind::Automatic; }
  // The RGB long this colour shows (palette resolved); `automatic` when automatic.
  long Resolve(long automatic = 0) const;
  // The palette index the host reports for this colour (ColorIndex): the index itself, the
  // nearest of the 56 colours for an RGB colour, -4105 (xlColorIndexAutomatic) when automatic.
  int PaletteIndex() const;
  friend bool operator==(const Colour&, const Colour&) = default;
};

enum class Underline : std::uint8_t { None, Single, Double };
enum class Script : std::uint8_t { Normal, Superscript, Subscript };

struct Font {
  std::string name = "Arial";
  double size = 10;
  bool bold = false;
  bool italic = false;
  Underline underline = Underline::None;
  bool strikethrough = false;
  Script script = Script::Normal;
  Colour colour;
  friend bool operator==(const Font&, const Font&) = default;
};

enum class FillPattern : std::uint8_t { None, Solid };

struct Fill {
  FillPattern pattern = FillPattern::None;
  Colour colour;  // the solid colour
  friend bool operator==(const Fill&, const Fill&) = default;
};

// The host's line styles and weights.
enum class LineStyle : std::uint8_t { None, Continuous, Dash, DashDot, DashDotDot, Dot, Double };
enum class BorderWeight : std::uint8_t { Hairline, Thin, Medium, Thick };

struct Border {
  LineStyle style = LineStyle::None;
  BorderWeight weight = BorderWeight::Thin;
  Colour colour;
  bool IsNone() const { return style == LineStyle::None; }
  friend bool operator==(const Border&, const Border&) = default;
};

enum class Edge : std::uint8_t { Left, Top, Right, Bottom, InsideVertical, InsideHorizontal };

struct Borders {
  Border left, top, right, bottom;
  friend bool operator==(const Borders&, const Borders&) = default;
};

enum class HAlign : std::uint8_t { General, Left, Center, Right, Fill, Justify, CenterAcross };
enum class VAlign : std::uint8_t { Bottom, Center, Top, Justify };

struct Alignment {
  HAlign horizontal = HAlign::General;
  VAlign vertical = VAlign::Bottom;
  bool wrap = false;
  int orientation = 0;  // text rotation in degrees, -90..90
  int indent = 0;
  friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct CellStyle {
  std::string number_format = "General";
  Font font;
  Fill fill;
  Borders borders;
  Alignment alignment;
  bool locked = true;
  bool formula_hidden = false;  // the formula is not shown while the sheet is protected
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

std::size_t HashStyle(const CellStyle& s);

// True when a number format shows dates or times ("dd/mm/yyyy", "hh:mm", "m/d/yy h:mm" ...).
bool IsDateFormat(const std::string& number_format);

// Distinct styles, each stored once; index 0 is the default style.
class StylePool {
 public:
  StylePool();
  // The index of `s`, adding it when new.
  std::uint32_t Intern(const CellStyle& s);
  const CellStyle& Get(std::uint32_t index) const { return styles_[index]; }
  std::size_t Size() const { return styles_.size(); }

 private:
  std::vector<CellStyle> styles_;
  std::unordered_multimap<std::size_t, std::uint32_t> by_hash_;
};

// A run of characters of a text cell with its own font (per-character formatting).
struct TextRun {
  std::size_t start = 0;   // 0-based, in characters (code points) of the UTF-8 text
  std::size_t length = 0;  // in characters
  Font font;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

}  // namespace velantis
