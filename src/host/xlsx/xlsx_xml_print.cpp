#include "host/xlsx/xlsx_xml_print.h"

#include <string_view>

namespace velantis {

namespace {

struct Appender : pugi::xml_writer {
  std::string& text;
  explicit Appender(std::string& t) : text(t) {}
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The text pugixml printed from `from` on, with every carriage return written as a reference
// where one can stand. pugixml escapes '<' wherever it stands in text and values, so a '<' starts
// markup; a carriage return outside a CDATA section, a comment, a processing instruction or a
// document type is in text (a value holds none, a name none). Comments, processing instructions
// and document types hold no reference: their carriage returns stay (the parse of a part leaves
// such nodes out anyway).
void ReferenceCarriageReturns(std::string& out, std::size_t from) {
  const std::size_t first = out.find('\r', from);
  if (first == std::string::npos) return;
  const std::string printed = out.substr(from);
  out.resize(from);
  const std::string_view text(printed);
  auto through = [&](std::size_t at, std::string_view end) {
    const std::size_t found = text.find(end, at);
    return found == std::string_view::npos ? text.size() : found + end.size();
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = text.find_first_of("<\r", at);
    if (next == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, next - at));
    if (text[next] == '\r') {
      out += "&#13;";
      at = next + 1;
      continue;
    }
    const std::string_view rest = text.substr(next);
    std::size_t end = next + 1;  // a tag: copied on as text, it holds no carriage return
    if (rest.substr(0, 9) == "<![CDATA[") {
      end = through(next + 9, "]]>");
      for (const char c : text.substr(next, end - next)) {
        if (c == '\r') out += "]]>&#13;<![CDATA[";
        else out += c;
      }
      at = end;
      continue;
    }
    if (rest.substr(0, 4) == "<!--") {
      end = through(next + 4, "-->");
    } else if (rest.substr(0, 2) == "<?") {
      end = through(next + 2, "?>");
    } else if (rest.substr(0, 2) == "<!") {
      const std::size_t subset = text.find('[', next), close = text.find('>', next);
      end = subset < close ? through(through(subset, "]"), ">") : through(next, ">");
    }
    out.append(text.substr(next, end - next));
    at = end;
  }
}

}  // namespace

void AppendPrintedXml(std::string& out, pugi::xml_node n) {
  const std::size_t from = out.size();
  Appender sink(out);
  n.print(sink, "", pugi::format_raw, pugi::encoding_utf8);
  ReferenceCarriageReturns(out, from);
}

std::string PrintedDocument(const pugi::xml_document& doc, bool declaration) {
  std::string out;
  Appender sink(out);
  doc.save(sink, "", pugi::format_raw | (declaration ? 0U : pugi::format_no_declaration), pugi::encoding_utf8);
  ReferenceCarriageReturns(out, 0);
  return out;
}

}  // namespace velantis
