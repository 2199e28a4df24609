#include "host/xlsx/xlsx_kept_sheet_text.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "host/model/host_error.h"

namespace velantis {

namespace {

constexpr std::string_view kMainNamespaces[] = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                                "http://purl.oclc.org/ooxml/spreadsheetml/main"};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An unsigned number as XML gives one (surrounding white space allowed).
bool ReadKeptNumber(std::string_view text, unsigned& out) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string_view PrefixOf(std::string_view qualified) {
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

std::string_view LocalPart(std::string_view qualified) {
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

HostError Unmappable(const std::string& why) { return HostError("its text cannot be mapped (" + why + ")"); }

// The text is read twice side by side: as XML by the parser, which gives each element its
// namespace and each value with its character references decoded, and tag by tag as bytes, which
// are copied as they stand but for the numbers that are mapped. The two meet at every start tag.
class KeptTextMapper {
 public:
  KeptTextMapper(std::string_view xml, const KeptSheetMaps& maps) : in_(xml), maps_(maps) {
    const pugi::xml_parse_result parsed =
        doc_.load_buffer(xml.data(), xml.size(), pugi::parse_minimal | pugi::parse_escapes | pugi::parse_cdata,
                         pugi::encoding_utf8);
    if (!parsed) throw Unmappable(std::string("it is not well-formed XML: ") + parsed.description());
    out_.reserve(xml.size() + xml.size() / 16);
  }

  std::string Run() {
    while (at_ < in_.size()) {
      const std::size_t lt = in_.find('<', at_);
      if (lt == std::string_view::npos) {
        out_.append(in_.substr(at_));
        break;
      }
      out_.append(in_.substr(at_, lt - at_));
      at_ = lt;
      if (Starts("<!--")) {
        CopyThrough("-->");
      } else if (Starts("<![CDATA[")) {
        CopyThrough("]]>");
      } else if (Starts("<!DOCTYPE")) {
        const std::size_t subset = in_.find('[', at_), end = in_.find('>', at_);
        if (subset != std::string_view::npos && subset < end) CopyThrough("]");
        CopyThrough(">");
      } else if (Starts("<?") || Starts("<!")) {
        CopyThrough(">");
      } else if (Starts("</")) {
        CopyThrough(">");
        if (scopes_.empty()) throw Unmappable("an end tag without its start");
        decls_.resize(scopes_.back());
        scopes_.pop_back();
      } else {
        StartTag();
      }
    }
    if (NextElement(node_)) throw Unmappable("the parser found elements the text does not show");
    return std::move(out_);
  }

 private:
  bool Starts(std::string_view s) const { return in_.compare(at_, s.size(), s) == 0; }

  void CopyThrough(std::string_view end) {
    const std::size_t stop = in_.find(end, at_);
    if (stop == std::string_view::npos) throw Unmappable("it ends inside a tag");
    out_.append(in_.substr(at_, stop + end.size() - at_));
    at_ = stop + end.size();
  }

  // The element after `n` in document order; the first with none.
  pugi::xml_node NextElement(pugi::xml_node n) const {
    if (!n) return doc_.document_element();
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) return c;
    for (; n; n = n.parent())
      for (pugi::xml_node s = n.next_sibling(); s; s = s.next_sibling())
        if (s.type() == pugi::node_element) return s;
    return {};
  }

  std::string_view NamespaceOf(std::string_view prefix) const {
    for (auto it = decls_.rbegin(); it != decls_.rend(); ++it)
      if (it->first == prefix) return it->second;
    return {};
  }

  bool InMain(std::string_view qualified) const {
    const std::string_view ns = NamespaceOf(PrefixOf(qualified));
    for (std::string_view main : kMainNamespaces)
      if (ns == main) return true;
    return false;
  }

  void StartTag() {
    std::size_t p = at_ + 1;
    while (p < in_.size() && !IsXmlSpace(in_[p]) && in_[p] != '>' && in_[p] != '/') ++p;
    const std::string_view name = in_.substr(at_ + 1, p - at_ - 1);
    node_ = NextElement(node_);
    if (!node_ || name != node_.name()) throw Unmappable("the parser and the text disagree at <" + std::string(name) + ">");
    // The namespaces this element declares hold for itself and what it holds.
    scopes_.push_back(decls_.size());
    for (pugi::xml_attribute a : node_.attributes()) {
      const std::string_view attr = a.name();
      if (attr == "xmlns") decls_.emplace_back(std::string_view(), a.value());
      else if (attr.substr(0, 6) == "xmlns:") decls_.emplace_back(attr.substr(6), a.value());
    }
    const bool main = InMain(name);
    const std::string_view local = LocalPart(name);
    out_.append(in_.substr(at_, p - at_));
    bool shared_string = false;
    bool tab_written = false;
    pugi::xml_attribute parsed = node_.first_attribute();
    for (;;) {
      while (p < in_.size() && IsXmlSpace(in_[p])) out_ += in_[p++];
      if (p >= in_.size()) throw Unmappable("it ends inside a tag");
      if (in_[p] == '>' || in_[p] == '/') break;
      const std::size_t eq = in_.find('=', p);
      if (eq == std::string_view::npos || eq + 1 >= in_.size()) throw Unmappable("it ends inside a tag");
      std::string_view attr = in_.substr(p, eq - p);
      while (!attr.empty() && IsXmlSpace(attr.back())) attr.remove_suffix(1);
      std::size_t q = eq + 1;
      while (q < in_.size() && IsXmlSpace(in_[q])) ++q;
      if (q >= in_.size() || (in_[q] != '"' && in_[q] != '\'')) throw Unmappable("a value without quotes");
      const char quote = in_[q];
      const std::size_t close = in_.find(quote, q + 1);
      if (close == std::string_view::npos) throw Unmappable("it ends inside a tag");
      if (!parsed || attr != parsed.name()) throw Unmappable("the parser and the text disagree at <" + std::string(name) + ">");
      const std::string_view value = parsed.value();  // character references decoded
      parsed = parsed.next_attribute();
      std::optional<unsigned> mapped;
      bool numbered = false;
      unsigned n = 0;
      if (main && (((local == "c" || local == "row") && attr == "s") || (local == "col" && attr == "style"))) {
        numbered = true;
        if (maps_.cell_format && ReadKeptNumber(value, n)) mapped = maps_.cell_format(n);
      } else if (main && attr == "dxfId") {
        numbered = true;
        if (maps_.dxf && ReadKeptNumber(value, n)) mapped = maps_.dxf(n);
      } else if (main && local == "c" && attr == "t" && value == "s") {
        shared_string = true;
      } else if (main && local == "sheetView" && attr == "tabSelected" && maps_.tab_selected) {
        out_.append(in_.substr(p, q + 1 - p));
        out_ += *maps_.tab_selected ? '1' : '0';
        out_ += quote;
        p = close + 1;
        tab_written = true;
        continue;
      }
      // A number given by an entity this reading does not expand cannot be mapped.
      if (numbered && !mapped && value.find('&') != std::string_view::npos)
        throw Unmappable("the value of " + std::string(attr) + " on <" + std::string(name) + "> is an entity");
      if (mapped) {
        out_.append(in_.substr(p, q + 1 - p));
        out_ += std::to_string(*mapped);
        out_ += quote;
      } else {
        out_.append(in_.substr(p, close + 1 - p));
      }
      p = close + 1;
    }
    if (main && local == "sheetView" && !tab_written && maps_.tab_selected && *maps_.tab_selected)
      out_ += " tabSelected=\"1\"";
    const bool empty = in_[p] == '/';
    const std::size_t end = in_.find('>', p);
    if (end == std::string_view::npos) throw Unmappable("it ends inside a tag");
    out_.append(in_.substr(p, end + 1 - p));
    at_ = end + 1;
    if (shared_string) shared_cell_ = node_;
    if (main && local == "v" && !empty && shared_cell_ && node_.parent() == shared_cell_ && maps_.shared_string_offset)
      SharedStringValue();
    if (empty) {
      decls_.resize(scopes_.back());
      scopes_.pop_back();
    }
  }

  // The index in the <v> of a shared-string cell, moved by the offset.
  void SharedStringValue() {
    unsigned n = 0;
    if (!ReadKeptNumber(node_.child_value(), n)) return;
    const std::size_t to = in_.find('<', at_);
    pugi::xml_node text = node_.first_child();
    if (to == std::string_view::npos || in_.compare(to, 2, "</") != 0 || (text && text.next_sibling()) ||
        (text && text.type() != pugi::node_pcdata))
      throw Unmappable("a shared string's number is not plain text");
    out_ += std::to_string(n + maps_.shared_string_offset);
    at_ = to;
  }

  std::string_view in_;
  const KeptSheetMaps& maps_;
  pugi::xml_document doc_;
  pugi::xml_node node_;         // the element of the last start tag
  pugi::xml_node shared_cell_;  // the last shared-string cell
  std::vector<std::pair<std::string_view, std::string_view>> decls_;  // prefix, namespace
  std::vector<std::size_t> scopes_;  // decls_ before each open element
  std::string out_;
  std::size_t at_ = 0;
};

}  // namespace

std::string MapKeptSheetText(std::string_view xml, const KeptSheetMaps& maps) { return KeptTextMapper(xml, maps).Run(); }

}  // namespace velantis
