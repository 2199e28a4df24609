/*
 * Passes folder choice and the Windows word-size question to Folders, and judges whether a typed
 * number uses separators that conflict with the international settings.
 */
#include "run/input_shell_services.h"

#include "host/folders.h"

namespace velantis {

std::optional<std::string> SelectDataFolder(const RunContext& ctx) {
  std::string folder = Folders::SelectDataFolder(ctx.ui(), "");
  if (folder.empty()) return std::nullopt;
  return folder;
}

bool Is64BitWindows() { return Folders::Is64BitWindows(); }

bool HasWrongDecimalSeparator(const RunContext& ctx, const std::string& raw) {
  const auto first = raw.find_first_not_of(' ');
  const std::string s = first == std::string::npos ? "" : raw.substr(first, raw.find_last_not_of(' ') - first + 1);
  const long L = long(s.size());
  const std::string& D = ctx.app.international.decimal_separator;
  const std::string& T = ctx.app.international.thousands_separator;
  // The other mark of the point and comma pair; it stays empty when the decimal separator is
  // neither.
  const std::string O = D == "." ? "," : (D == "," ? "." : "");
  // Positions count from 1, so 0 means absent.
  auto last = [&](const std::string& what) -> long {
    if (what.empty()) return 0;
    const auto at = s.rfind(what);
    return at == std::string::npos ? 0 : long(at) + 1;
  };
  const long pD = last(D), pT = last(T), pO = last(O), pB = last(" ");
  if (pD == 0 && pT == 0 && pO == 0) return false;
  if (pO > 0 && O != T) return true;
  if (pB > 0 && T != " ") return true;
  if (pT > pD && pD > 0) return true;
  // A thousands mark needs enough digits around it: with "," as decimal and "." as thousands,
  // "1.23" is only 4 long and is reported, while "1.234,56" passes because the marks are 4 apart.
  return (L < 5 && pT > 0) || (L - pT < 3 && pT > 0) || (pD - pT < 4 && pT > 0 && pD > 0);
}

}  // namespace velantis
