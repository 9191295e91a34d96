#include "PageQuery.h"

#include <algorithm>
#include <array>

namespace sr {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed escape stays as it is, as browsers leave it.
std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The page has no machine folders, writes no files of its own, always draws and plays one game:
// the developer tools that read or write files or play many games stay on the desktop.
constexpr std::array<std::string_view, 11> kDesktopOnly = {
    "headless", "no-render", "data-dir", "assets", "screenshot", "validate-assets",
    "record",   "replay",    "balance",  "jobs",   "overview"};

}  // namespace

std::optional<std::vector<std::string>> PageQueryArguments(std::string_view query, std::string* error) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::vector<std::string> args;
  while (!query.empty()) {
    size_t end = std::min(query.find('&'), query.size());
    std::string_view part = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (part.empty()) continue;
    size_t eq = part.find('=');
    std::string key = Decode(part.substr(0, eq));
    // The page always publishes its report when the game stops; asking for it changes nothing.
    if (key == "report") continue;
    if (std::find(kDesktopOnly.begin(), kDesktopOnly.end(), key) != kDesktopOnly.end()) {
      *error = "'" + key + "' is not available in the browser";
      return std::nullopt;
    }
    args.push_back("--" + key);
    if (eq != std::string_view::npos) args.push_back(Decode(part.substr(eq + 1)));
  }
  return args;
}

}  // namespace sr
