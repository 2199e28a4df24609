#pragma once

// The X display the tests run on (Xvfb): finds another program's top-level window by its title
// and takes a screenshot of it, as a user would see it on the screen.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace velantis::testing {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  // Pixels within [x0, x1) x [y0, y1) for which `keep(0xRRGGBB)` holds.
  template <typename Keep>
  int Count(int x0, int y0, int x1, int y1, Keep keep) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += keep(At(x, y)) ? 1 : 0;
    }
    return n;
  }
  // Writes the picture as PNG (for a person to look at when a check fails).
  void WritePng(const std::filesystem::path& file) const;
};

// A colour that is clearly a colour, not white, black or a grey of the window's frame and text.
bool Colourful(std::uint32_t rgb);
// A dark pixel: text or a line drawn in black or a dark grey.
bool Dark(std::uint32_t rgb);

// A rectangle in a screen's coordinates (pixels).
struct XRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(const XRect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
  std::string Text() const {
    return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," + std::to_string(y);
  }
};

class XScreen {
 public:
  // Connects to $DISPLAY; connected() is false when there is none.
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool connected() const { return connection_ != nullptr; }
  // The top-level windows whose title is `title`, waiting at most `timeout` for one to be mapped.
  std::vector<std::uint32_t> WaitForWindows(const std::string& title, std::chrono::seconds timeout);
  std::optional<Screenshot> Grab(std::uint32_t window);

  // Whether a window manager runs on the screen of `window` (_NET_SUPPORTING_WM_CHECK).
  bool ManagedScreenOf(std::uint32_t window);
  // The frame of the top-level `window` as the window manager drew it, its title bar and borders
  // included (the window's place less _NET_FRAME_EXTENTS); none while it drew none.
  std::optional<XRect> FrameOf(std::uint32_t window);
  // The free area of the screen of `window` as the window manager keeps it (_NET_WORKAREA).
  std::optional<XRect> WorkAreaOf(std::uint32_t window);

 private:
  std::string Title(std::uint32_t window);
  std::uint32_t Atom(const char* name);
  std::uint32_t RootOf(std::uint32_t window);
  // The 32-bit values of a property of `window` (none: empty).
  std::vector<std::uint32_t> Cardinals(std::uint32_t window, const char* property);
  std::vector<std::uint32_t> MappedWindows(std::uint32_t parent, int depth);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
};

}  // namespace velantis::testing
