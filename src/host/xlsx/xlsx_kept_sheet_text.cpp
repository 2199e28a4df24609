#include "host/xlsx/xlsx_kept_sheet_text.h"

#include <charconv>
#include <cstring>

#include "host/model/host_error.h"

namespace velantis {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view LocalOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool ReadUnsigned(std::string_view text, unsigned& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

class Mapper {
 public:
  Mapper(std::string_view xml, const KeptSheetMaps& maps) : in_(xml), maps_(maps) { out_.reserve(xml.size() + xml.size() / 16); }

  std::string Run() {
    while (at_ < in_.size()) {
      const std::size_t lt = in_.find('<', at_);
      if (lt == std::string_view::npos) {
        out_.append(in_.substr(at_));
        break;
      }
      out_.append(in_.substr(at_, lt - at_));
      at_ = lt;
      if (Starts("<!--")) CopyThrough("-->");
      else if (Starts("<![CDATA[")) CopyThrough("]]>");
      else if (Starts("<?") || Starts("<!") || Starts("</")) CopyThrough(">");
      else Tag();
    }
    return std::move(out_);
  }

 private:
  bool Starts(std::string_view s) const { return in_.compare(at_, s.size(), s) == 0; }

  void CopyThrough(std::string_view end) {
    const std::size_t stop = in_.find(end, at_);
    if (stop == std::string_view::npos) throw HostError("the sheet part ends inside a tag");
    out_.append(in_.substr(at_, stop + end.size() - at_));
    at_ = stop + end.size();
  }

  void Tag() {
    std::size_t p = at_ + 1;
    while (p < in_.size() && !IsSpace(in_[p]) && in_[p] != '>' && in_[p] != '/') ++p;
    const std::string_view name = in_.substr(at_ + 1, p - at_ - 1);
    const std::string_view local = LocalOf(name);
    out_.append(in_.substr(at_, p - at_));
    bool shared_string = false;
    bool tab_written = false;
    // Attributes up to the end of the tag.
    for (;;) {
      while (p < in_.size() && IsSpace(in_[p])) out_ += in_[p++];
      if (p >= in_.size()) throw HostError("the sheet part ends inside a tag");
      if (in_[p] == '>' || in_[p] == '/') break;
      const std::size_t eq = in_.find('=', p);
      if (eq == std::string_view::npos || eq + 1 >= in_.size()) throw HostError("the sheet part ends inside a tag");
      std::string_view attr = in_.substr(p, eq - p);
      while (!attr.empty() && IsSpace(attr.back())) attr.remove_suffix(1);
      std::size_t q = eq + 1;
      while (q < in_.size() && IsSpace(in_[q])) ++q;
      const char quote = q < in_.size() ? in_[q] : '"';
      const std::size_t close = in_.find(quote, q + 1);
      if (close == std::string_view::npos) throw HostError("the sheet part ends inside a tag");
      const std::string_view value = in_.substr(q + 1, close - q - 1);
      std::optional<unsigned> mapped;
      unsigned n = 0;
      if (((local == "c" || local == "row") && attr == "s") || (local == "col" && attr == "style")) {
        if (maps_.cell_format && ReadUnsigned(value, n)) mapped = maps_.cell_format(n);
      } else if (attr == "dxfId") {
        if (maps_.dxf && ReadUnsigned(value, n)) mapped = maps_.dxf(n);
      } else if (local == "c" && attr == "t" && value == "s") {
        shared_string = true;
      } else if (local == "sheetView" && attr == "tabSelected" && maps_.tab_selected) {
        out_.append(in_.substr(p, q + 1 - p));
        out_ += *maps_.tab_selected ? '1' : '0';
        out_ += quote;
        p = close + 1;
        tab_written = true;
        continue;
      }
      if (mapped) {
        out_.append(in_.substr(p, q + 1 - p));
        out_ += std::to_string(*mapped);
        out_ += quote;
      } else {
        out_.append(in_.substr(p, close + 1 - p));
      }
      p = close + 1;
    }
    if (local == "sheetView" && !tab_written && maps_.tab_selected && *maps_.tab_selected) out_ += " tabSelected=\"1\"";
    const bool empty = in_[p] == '/';
    const std::size_t end = in_.find('>', p);
    if (end == std::string_view::npos) throw HostError("the sheet part ends inside a tag");
    out_.append(in_.substr(p, end + 1 - p));
    at_ = end + 1;
    if (shared_string && !empty && maps_.shared_string_offset) SharedStringValue(name);
  }

  // The index in the <v> of a shared-string cell, moved by the offset.
  void SharedStringValue(std::string_view cell_name) {
    const std::string prefix(cell_name.substr(0, cell_name.size() - 1));  // "c" -> "", "x:c" -> "x:"
    const std::string open = "<" + prefix + "v>";
    const std::string cell_end = "</" + std::string(cell_name) + ">";
    const std::size_t v = in_.find(open, at_);
    const std::size_t stop = in_.find(cell_end, at_);
    if (v == std::string_view::npos || (stop != std::string_view::npos && v > stop)) return;
    const std::size_t from = v + open.size();
    const std::size_t to = in_.find('<', from);
    unsigned n = 0;
    if (to == std::string_view::npos || !ReadUnsigned(in_.substr(from, to - from), n)) return;
    out_.append(in_.substr(at_, from - at_));
    out_ += std::to_string(n + maps_.shared_string_offset);
    at_ = to;
  }

  std::string_view in_;
  const KeptSheetMaps& maps_;
  std::string out_;
  std::size_t at_ = 0;
};

}  // namespace

std::string MapKeptSheetText(std::string_view xml, const KeptSheetMaps& maps) { return Mapper(xml, maps).Run(); }

}  // namespace velantis
