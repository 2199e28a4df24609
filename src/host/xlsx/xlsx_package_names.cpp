/*
 * Strips namespace prefixes from XML names and converts between part paths and relationship
 * targets. The two directions mirror each other: building a target escapes the path, segment by
 * segment when it is relative, while resolving one undoes the escapes first and then walks the
 * segments. Nothing is kept between calls.
 */
#include "host/xlsx/xlsx_package_names.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace velantis {

// The result points into the node's own name, so it must not outlive the document.
const char* LocalName(const pugi::xml_node& n) {
  const char* name = n.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

pugi::xml_node FirstChild(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (std::strcmp(LocalName(c), local) == 0) return c;
  return {};
}

std::string PartFolder(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' without two hex digits after it is copied as it stands, and decoded text is not scanned
// again: "%2541" gives "%41".
std::string Unescaped(const std::string& s) {
  if (s.find('%') == std::string::npos) return s;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A part name as target text: the characters a part name holds that a target cannot, %-escaped.
std::string EscapedForTarget(std::string_view part) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep the isalnum argument and the kHex index in range. '%' is not among the
  // kept characters, so it becomes "%25" and Unescaped brings it back.
  for (unsigned char c : part) {
    if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c)) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The pieces are views into `path`, which must outlive them; empty segments are dropped.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  while (from < path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string_view::npos) to = path.size();
    if (to > from) out.push_back(path.substr(from, to - from));
    from = to + 1;
  }
  return out;
}

}  // namespace

std::string PartTargetFromRoot(const std::string& part) { return "/" + EscapedForTarget(part); }

std::string PartTargetFrom(const std::string& folder, const std::string& part) {
  const std::vector<std::string_view> here = Segments(folder);
  const std::vector<std::string_view> there = Segments(part);
  // The folders both lie in; the part's own name is never one of them.
  std::size_t common = 0;
  while (common < here.size() && common + 1 < there.size() && here[common] == there[common]) ++common;
  std::string out;
  // One "../" for each folder not shared: from "xl/worksheets" to "xl/media/a.png" only "xl" is
  // common, which gives "../media/a.png".
  for (std::size_t i = common; i < here.size(); ++i) out += "../";
  for (std::size_t i = common; i < there.size(); ++i) out += (i > common ? "/" : "") + EscapedForTarget(there[i]);
  return out;
}

std::string ResolvePartTarget(const std::string& folder, const std::string& escaped_target) {
  const std::string target = Unescaped(escaped_target);
  if (!target.empty() && target[0] == '/') return target.substr(1);
  // An empty folder leaves a leading '/', whose empty piece is dropped below.
  const std::string path = folder + "/" + target;
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    const std::string piece = path.substr(from, to - from);
    if (piece == "..") {
      // A ".." with no folder left to leave is ignored.
      if (!pieces.empty()) pieces.pop_back();
    } else if (!piece.empty() && piece != ".") {
      pieces.push_back(piece);
    }
    from = to + 1;
  }
  std::string out;
  for (const auto& p : pieces) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace velantis
