#include "host/xlsx/xlsx_package_names.h"

#include <cstring>
#include <vector>

namespace velantis {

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

std::string ResolvePartTarget(const std::string& folder, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  const std::string path = folder + "/" + target;
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    const std::string piece = path.substr(from, to - from);
    if (piece == "..") {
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
