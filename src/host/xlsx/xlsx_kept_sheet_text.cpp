#include "host/xlsx/xlsx_kept_sheet_text.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "host/model/host_error.h"
#include "host/xlsx/xlsx_xml_copy.h"
#include "host/xlsx/xlsx_xml_depth.h"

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

// What the user can do about a text the save cannot keep. A spreadsheet program's save is no
// remedy: LibreOffice, for one, opens a sheet whose cells use a document type's entities empty.
constexpr const char* kRewriteAdvice =
    "Have the program that made the file write this sheet again as plain XML, or delete the sheet, then run the "
    "command again";
constexpr const char* kEntityAdvice =
    "Spreadsheet programs do not read such a sheet either (LibreOffice opens it empty, and a save there keeps it "
    "empty): have the program that made the file write the sheet without the entities of a document type, then run "
    "the command again";

HostError Unmappable(const std::string& why, const char* advice = kRewriteAdvice) {
  return HostError("its text cannot be mapped (" + why + "). " + advice);
}

// The text is read tag by tag as bytes, which are copied as they stand but for the numbers that
// are mapped, with the namespaces each element declares for itself and what it holds. Where a
// number, a cell's type or a namespace is written with character references (or the text is not
// plainly well-formed), it is read again side by side with the XML parser, which gives each value
// decoded; the two meet at every start tag.
class KeptTextMapper {
 public:
  KeptTextMapper(std::string_view xml, const KeptSheetMaps& maps) : in_(xml), maps_(maps) {}

  std::string Run() {
    try {
      return Pass();
    } catch (const NeedsParser&) {
    }
    const PartXmlLoad parsed =
        LoadPartXml(doc_, in_, pugi::parse_minimal | pugi::parse_escapes | pugi::parse_cdata, pugi::encoding_utf8);
    if (parsed.too_deep) throw Unmappable(parsed.Why());
    if (!parsed) throw Unmappable("it is not well-formed XML: " + parsed.Why());
    parsed_ = true;
    return Pass();
  }

 private:
  // The bytes alone cannot say what a value is: the parser's reading is needed.
  struct NeedsParser {};

  struct RawAttribute {
    std::string_view name;
    std::size_t from = 0;   // the attribute's first byte
    std::size_t quote = 0;  // its opening quote
    std::size_t close = 0;  // its closing quote
  };

  std::string Pass() {
    out_.clear();
    out_.reserve(in_.size() + in_.size() / 16);
    at_ = 0;
    node_ = pugi::xml_node();
    shared_cell_ = pugi::xml_node();
    shared_cell_open_ = false;
    decls_.clear();
    scopes_.clear();
    open_.clear();
    bool root_seen = false;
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
        // Its entities are the parser's to know.
        if (!parsed_) throw NeedsParser();
        const std::size_t subset = in_.find('[', at_), end = in_.find('>', at_);
        if (subset != std::string_view::npos && subset < end) CopyThrough("]");
        CopyThrough(">");
      } else if (Starts("<?") || Starts("<!")) {
        CopyThrough(">");
      } else if (Starts("</")) {
        std::size_t p = at_ + 2;
        while (p < in_.size() && !IsXmlSpace(in_[p]) && in_[p] != '>') ++p;
        const std::string_view name = in_.substr(at_ + 2, p - at_ - 2);
        CopyThrough(">");
        if (open_.empty() || open_.back() != name) Malformed("an end tag that ends no element");
        Close();
      } else {
        if (open_.empty() && root_seen) Malformed("a second root element");
        root_seen = true;
        StartTag();
      }
    }
    if (!open_.empty() || !root_seen) Malformed("it ends inside an element");
    if (parsed_ && NextElement(node_)) throw Unmappable("the parser found elements the text does not show");
    return std::move(out_);
  }

  // Text that is not plainly well-formed: the parser says what it is (and refuses it if it is not).
  void Malformed(const char* what) {
    if (!parsed_) throw NeedsParser();
    throw Unmappable(what);
  }

  bool Starts(std::string_view s) const { return in_.compare(at_, s.size(), s) == 0; }

  void CopyThrough(std::string_view end) {
    const std::size_t stop = in_.find(end, at_);
    if (stop == std::string_view::npos) Malformed("it ends inside a tag");
    out_.append(in_.substr(at_, stop + end.size() - at_));
    at_ = stop + end.size();
  }

  void Close() {
    decls_.resize(scopes_.back());
    scopes_.pop_back();
    open_.pop_back();
    if (open_.size() < shared_cell_depth_) shared_cell_open_ = false;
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
    const std::string_view ns = NamespaceOf(QualifiedPrefix(qualified));
    for (std::string_view main : kMainNamespaces)
      if (ns == main) return true;
    return false;
  }

  // The value of the `k`th attribute of the tag as XML reads it.
  std::string_view Value(std::size_t k, pugi::xml_attribute parsed) const {
    if (parsed_) return parsed.value();
    const RawAttribute& a = attributes_[k];
    const std::string_view raw = in_.substr(a.quote + 1, a.close - a.quote - 1);
    if (raw.find('&') != std::string_view::npos) throw NeedsParser();
    return raw;
  }

  void StartTag() {
    std::size_t p = at_ + 1;
    while (p < in_.size() && !IsXmlSpace(in_[p]) && in_[p] != '>' && in_[p] != '/') ++p;
    const std::string_view name = in_.substr(at_ + 1, p - at_ - 1);
    if (name.empty()) Malformed("a tag without a name");
    if (parsed_) {
      node_ = NextElement(node_);
      if (!node_ || name != node_.name()) throw Unmappable("the parser and the text disagree at <" + std::string(name) + ">");
    }
    // The attributes as the bytes give them.
    attributes_.clear();
    for (;;) {
      while (p < in_.size() && IsXmlSpace(in_[p])) ++p;
      if (p >= in_.size()) Malformed("it ends inside a tag");
      if (in_[p] == '>' || in_[p] == '/') break;
      const std::size_t eq = in_.find('=', p);
      if (eq == std::string_view::npos || eq + 1 >= in_.size()) Malformed("it ends inside a tag");
      RawAttribute a;
      a.from = p;
      a.name = in_.substr(p, eq - p);
      while (!a.name.empty() && IsXmlSpace(a.name.back())) a.name.remove_suffix(1);
      std::size_t q = eq + 1;
      while (q < in_.size() && IsXmlSpace(in_[q])) ++q;
      if (q >= in_.size() || (in_[q] != '"' && in_[q] != '\'')) Malformed("a value without quotes");
      a.quote = q;
      a.close = in_.find(in_[q], q + 1);
      if (a.close == std::string_view::npos) Malformed("it ends inside a tag");
      attributes_.push_back(a);
      p = a.close + 1;
    }
    const bool empty = in_[p] == '/';
    const std::size_t end = in_.find('>', p);
    if (end == std::string_view::npos) Malformed("it ends inside a tag");
    // The namespaces this element declares hold for itself and what it holds.
    scopes_.push_back(decls_.size());
    open_.push_back(name);
    pugi::xml_attribute parsed = parsed_ ? node_.first_attribute() : pugi::xml_attribute();
    for (std::size_t k = 0; k < attributes_.size(); ++k, parsed = parsed_ ? parsed.next_attribute() : parsed) {
      const std::string_view attr = attributes_[k].name;
      if (parsed_ && (!parsed || attr != parsed.name()))
        throw Unmappable("the parser and the text disagree at <" + std::string(name) + ">");
      if (attr == "xmlns") decls_.emplace_back(std::string_view(), Value(k, parsed));
      else if (attr.substr(0, 6) == "xmlns:") decls_.emplace_back(attr.substr(6), Value(k, parsed));
    }
    const bool main = InMain(name);
    const std::string_view local = QualifiedLocal(name);
    out_.append(in_.substr(at_, attributes_.empty() ? p - at_ : attributes_.front().from - at_));
    bool shared_string = false;
    bool tab_written = false;
    parsed = parsed_ ? node_.first_attribute() : pugi::xml_attribute();
    for (std::size_t k = 0; k < attributes_.size(); ++k, parsed = parsed_ ? parsed.next_attribute() : parsed) {
      const RawAttribute& a = attributes_[k];
      const std::string_view attr = a.name;
      // Up to the next attribute (or the end of the tag): the spacing between them stays.
      const std::size_t next = k + 1 < attributes_.size() ? attributes_[k + 1].from : p;
      std::optional<unsigned> mapped;
      bool numbered = false;
      unsigned n = 0;
      if (main && (((local == "c" || local == "row") && attr == "s") || (local == "col" && attr == "style"))) {
        numbered = true;
        if (maps_.cell_format && ReadKeptNumber(Value(k, parsed), n)) mapped = maps_.cell_format(n);
      } else if (main && attr == "dxfId") {
        numbered = true;
        if (maps_.dxf && ReadKeptNumber(Value(k, parsed), n)) mapped = maps_.dxf(n);
      } else if (main && local == "c" && attr == "t") {
        shared_string = Value(k, parsed) == "s";
      } else if (main && local == "sheetView" && attr == "tabSelected" && maps_.tab_selected) {
        out_.append(in_.substr(a.from, a.quote + 1 - a.from));
        out_ += *maps_.tab_selected ? '1' : '0';
        out_.append(in_.substr(a.close, next - a.close));
        tab_written = true;
        continue;
      }
      // A number given by an entity the parser does not expand cannot be mapped.
      if (numbered && !mapped && Value(k, parsed).find('&') != std::string_view::npos)
        throw Unmappable("the value of " + std::string(attr) + " on <" + std::string(name) + "> is an entity",
                         kEntityAdvice);
      if (mapped) {
        out_.append(in_.substr(a.from, a.quote + 1 - a.from));
        out_ += std::to_string(*mapped);
        out_.append(in_.substr(a.close, next - a.close));
      } else {
        out_.append(in_.substr(a.from, next - a.from));
      }
    }
    if (main && local == "sheetView" && !tab_written && maps_.tab_selected && *maps_.tab_selected)
      out_ += " tabSelected=\"1\"";
    out_.append(in_.substr(p, end + 1 - p));
    at_ = end + 1;
    if (shared_string) {
      shared_cell_ = node_;
      shared_cell_open_ = !empty;
      shared_cell_depth_ = open_.size();
    }
    // The <v> right inside a shared-string cell.
    if (main && local == "v" && !empty && shared_cell_open_ && open_.size() == shared_cell_depth_ + 1 &&
        (!parsed_ || node_.parent() == shared_cell_) && maps_.shared_string_offset)
      SharedStringValue();
    if (empty) Close();
  }

  // The index in the <v> of a shared-string cell, moved by the offset.
  void SharedStringValue() {
    const std::size_t to = in_.find('<', at_);
    if (to == std::string_view::npos) Malformed("it ends inside an element");
    const bool plain = in_.compare(to, 2, "</") == 0;
    std::string_view value;
    if (parsed_) {
      value = node_.child_value();
      pugi::xml_node text = node_.first_child();
      if (!plain || (text && text.next_sibling()) || (text && text.type() != pugi::node_pcdata))
        throw Unmappable("a shared string's number is not plain text");
    } else {
      value = in_.substr(at_, to - at_);
      if (!plain || value.find('&') != std::string_view::npos) throw NeedsParser();
    }
    unsigned n = 0;
    if (!ReadKeptNumber(value, n)) return;
    out_ += std::to_string(n + maps_.shared_string_offset);
    at_ = to;
  }

  std::string_view in_;
  const KeptSheetMaps& maps_;
  bool parsed_ = false;
  pugi::xml_document doc_;
  pugi::xml_node node_;         // the element of the last start tag (read with the parser)
  pugi::xml_node shared_cell_;  // the last shared-string cell (read with the parser)
  bool shared_cell_open_ = false;
  std::size_t shared_cell_depth_ = 0;  // open elements with the last shared-string cell
  std::vector<RawAttribute> attributes_;
  std::vector<std::pair<std::string_view, std::string_view>> decls_;  // prefix, namespace
  std::vector<std::size_t> scopes_;       // decls_ before each open element
  std::vector<std::string_view> open_;    // the names of the open elements
  std::string out_;
  std::size_t at_ = 0;
};

}  // namespace

std::string MapKeptSheetText(std::string_view xml, const KeptSheetMaps& maps) { return KeptTextMapper(xml, maps).Run(); }

std::string WhyKeptSheetTextCannotBeMapped(std::string_view xml) {
  KeptSheetMaps maps;
  maps.cell_format = [](unsigned n) { return n; };
  maps.dxf = [](unsigned n) { return n; };
  maps.shared_string_offset = 1;
  try {
    KeptTextMapper(xml, maps).Run();
  } catch (const HostError& e) {
    return e.what();
  }
  return {};
}

}  // namespace velantis
