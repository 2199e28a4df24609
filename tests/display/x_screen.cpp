/*
 * Queries the X server over one xcb connection: finds windows by title, copies their pixels and
 * reads the rectangles a window manager publishes as properties. Each query sends its request and
 * at once blocks for the reply, which Own frees when its scope ends. Window ids come from
 * WaitForWindows and go to Grab, FrameOf or WorkAreaOf, which need a live connection. A window can
 * vanish between two requests, so a null reply becomes an empty result or a skipped window.
 */
#include "display/x_screen.h"

#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace velantis::testing {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb replies are malloc'ed and belong to the caller; a null reply is fine, since unique_ptr then
// skips the deleter.
template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

}  // namespace

void Screenshot::WritePng(const std::filesystem::path& file) const {
  // RGB24 pixels are native-endian 32-bit words with an unused top byte, so 0xRRGGBB values go in
  // unchanged.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    // The stride is in bytes and may exceed 4 * width, so the offset is added before the cast.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (int x = 0; x < width; ++x) row[x] = At(x, y);
  }
  // cairo must be told that the pixels were changed directly before it reads the surface again.
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, file.string().c_str());
  cairo_surface_destroy(s);
}

bool Colourful(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  // The spread of the channels decides: (200, 120, 90) gives 110 and passes, while any pure grey
  // gives 0.
  return std::max({r, g, b}) - std::min({r, g, b}) >= 100;
}

bool Dark(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  // Compares the mean channel with 110, so a saturated colour can count too: pure blue sums to
  // 255, below 330.
  return r + g + b < 3 * 110;
}

XScreen::XScreen() {
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  // A failed xcb_connect still returns an object that has to be disconnected; connection_ then
  // stays null.
  if (c == nullptr || xcb_connection_has_error(c) != 0) {
    if (c != nullptr) xcb_disconnect(c);
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Steps to the screen named in the display string: ":0.1" advances once.
  for (int i = 0; i < screen_number && it.rem > 0; ++i) xcb_screen_next(&it);
  connection_ = c;
  root_ = it.data->root;
}

XScreen::~XScreen() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::string XScreen::Title(std::uint32_t window) {
  // _NET_WM_NAME (UTF-8) as Qt sets it, else WM_NAME.
  const char* atom_name = "_NET_WM_NAME";
  // The 1 means "only if it exists": an atom nobody has interned comes back as none, and the loop
  // moves on to WM_NAME.
  auto atom = Own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 1, std::uint16_t(std::strlen(atom_name)), atom_name), nullptr));
  for (xcb_atom_t property : {atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
    if (property == XCB_ATOM_NONE) continue;
    // The length counts 4-byte units, so at most 4096 bytes of a title are read.
    auto reply = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (reply != nullptr && xcb_get_property_value_length(reply.get()) > 0) {
      return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         std::size_t(xcb_get_property_value_length(reply.get())));
    }
  }
  return "";
}

std::vector<std::uint32_t> XScreen::MappedWindows(std::uint32_t parent, int depth) {
  std::vector<std::uint32_t> found;
  auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
  if (tree == nullptr) return found;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    auto attributes = Own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
    // Viewable means that the window and all its ancestors are mapped.
    if (attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found.push_back(children[i]);
    // Descends into unmapped children as well. Depth 2 covers children and grandchildren, which
    // reaches a window that a window manager has put inside its frame.
    if (depth > 1) {
      const std::vector<std::uint32_t> below = MappedWindows(children[i], depth - 1);
      found.insert(found.end(), below.begin(), below.end());
    }
  }
  return found;
}

std::vector<std::uint32_t> XScreen::WaitForWindows(const std::string& title, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (connection_ != nullptr) {
    std::vector<std::uint32_t> matching;
    for (std::uint32_t w : MappedWindows(root_, 2)) {
      if (Title(w) == title) matching.push_back(w);
    }
    // The deadline is tested after a search, so even a zero timeout looks once; on expiry the
    // empty list is returned.
    if (!matching.empty() || std::chrono::steady_clock::now() > deadline) return matching;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return {};
}

std::optional<Screenshot> XScreen::Grab(std::uint32_t window) {
  auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (geometry == nullptr) return std::nullopt;
  auto image = Own(xcb_get_image_reply(connection_,
                                       xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                     geometry->width, geometry->height, ~0u),
                                       nullptr));
  if (image == nullptr || image->depth < 24) return std::nullopt;
  Screenshot shot;
  shot.width = geometry->width;
  shot.height = geometry->height;
  const std::size_t count = std::size_t(shot.width) * std::size_t(shot.height);
  // Keeps the loop below inside the reply: 100 x 50 pixels need 20000 bytes.
  if (std::size_t(xcb_get_image_data_length(image.get())) < count * 4) return std::nullopt;
  const std::uint8_t* data = xcb_get_image_data(image.get());
  shot.pixels.resize(count);
  // 32 bits a pixel, little-endian B G R x (the layout of Xvfb's 24-bit screens).
  for (std::size_t i = 0; i < count; ++i) {
    // Bytes 30 20 10 FF (hex) become 0x102030; the fourth byte is dropped.
    shot.pixels[i] = std::uint32_t(data[4 * i]) | (std::uint32_t(data[4 * i + 1]) << 8) |
                     (std::uint32_t(data[4 * i + 2]) << 16);
  }
  return shot;
}

std::uint32_t XScreen::Atom(const char* name) {
  auto atom = Own(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 1, std::uint16_t(std::strlen(name)), name), nullptr));
  return atom != nullptr ? std::uint32_t(atom->atom) : std::uint32_t(XCB_ATOM_NONE);
}

std::uint32_t XScreen::RootOf(std::uint32_t window) {
  auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  // 0 is no window id, and Cardinals answers it with an empty list.
  return geometry != nullptr ? geometry->root : 0;
}

std::vector<std::uint32_t> XScreen::Cardinals(std::uint32_t window, const char* property) {
  const std::uint32_t atom = Atom(property);
  if (connection_ == nullptr || window == 0 || atom == XCB_ATOM_NONE) return {};
  auto reply = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
  if (reply == nullptr || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes yield four values.
  return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool XScreen::ManagedScreenOf(std::uint32_t window) {
  const std::vector<std::uint32_t> check = Cardinals(RootOf(window), "_NET_SUPPORTING_WM_CHECK");
  return !check.empty() && check.front() != 0;
}

std::optional<XRect> XScreen::FrameOf(std::uint32_t window) {
  const std::vector<std::uint32_t> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
  if (extents.size() != 4) return std::nullopt;
  // Only the size and root are used from here: x and y are relative to the parent, which may be
  // the frame, hence the translation to root coordinates.
  auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  if (geometry == nullptr) return std::nullopt;
  // The window's own corner on its screen.
  auto at = Own(xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, geometry->root, 0, 0), nullptr));
  if (at == nullptr) return std::nullopt;
  const int left = int(extents[0]), right = int(extents[1]), top = int(extents[2]), bottom = int(extents[3]);
  // Corner (105, 130), size 400 x 300 and extents 5, 5, 30, 5 give 410 x 335 at (100, 100).
  return XRect{at->dst_x - left, at->dst_y - top, geometry->width + left + right, geometry->height + top + bottom};
}

std::optional<XRect> XScreen::WorkAreaOf(std::uint32_t window) {
  const std::vector<std::uint32_t> area = Cardinals(RootOf(window), "_NET_WORKAREA");
  // The property holds four values per desktop; the first desktop's are used.
  if (area.size() < 4) return std::nullopt;
  return XRect{int(area[0]), int(area[1]), int(area[2]), int(area[3])};
}

}  // namespace velantis::testing
