// The README's command-line table and `squadrun --help` name the same flags and the same demo
// layouts, so that a flag added to one is added to the other.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace sr {
namespace {

namespace fs = std::filesystem;

std::string ReadmeText() {
  const fs::path readme = fs::path(SR_TEST_DATA_DIR).parent_path().parent_path() / "README.md";
  std::ifstream in(readme);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
  return out;
}

// The names listed in the --layout entry after "demos:" up to the closing parenthesis
// (backticks and line breaks aside).
std::set<std::string> Demos(const std::string& text, const std::string& entry) {
  const size_t at = text.find(entry);
  if (at == std::string::npos) return {};
  const std::string rest = text.substr(at);
  std::smatch m;
  if (!std::regex_search(rest, m, std::regex(R"(demos:([^)]*)\))"))) return {};
  return Matches(m[1].str(), std::regex(R"(([A-Za-z][A-Za-z0-9]*))"));
}

std::string Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
  std::string out;
  for (const std::string& s : from)
    if (!in.count(s)) out += " " + s;
  return out;
}

TEST(ReadmeFlagsTest, TheFlagTableAndTheHelpNameTheSameFlags) {
  const std::string readme = ReadmeText();
  ASSERT_FALSE(readme.empty()) << "README.md not found beside tests/";
  const std::string help = CommandLineHelp();
  // Help lines start with two blanks and the flag; table rows with "| `--flag".
  const std::set<std::string> inHelp = Matches(help, std::regex(R"((?:^|\n)  (--[a-z][a-z-]*))"));
  const std::set<std::string> inReadme = Matches(readme, std::regex(R"((?:^|\n)\| `(--[a-z][a-z-]*))"));
  ASSERT_GT(inHelp.size(), 10u);
  EXPECT_EQ(Missing(inHelp, inReadme), "") << "in --help, missing from the README's flag table";
  EXPECT_EQ(Missing(inReadme, inHelp), "") << "in the README's flag table, missing from --help";
}

TEST(ReadmeFlagsTest, TheDemosAreTheSameInBothAndEveryOneIsALayout) {
  const std::string readme = ReadmeText();
  const std::set<std::string> inHelp = Demos(CommandLineHelp(), "  --layout");
  const std::set<std::string> inReadme = Demos(readme, "| `--layout");
  ASSERT_FALSE(inHelp.empty());
  EXPECT_EQ(Missing(inHelp, inReadme), "") << "demos in --help, missing from the README";
  EXPECT_EQ(Missing(inReadme, inHelp), "") << "demos in the README, missing from --help";
  for (const std::string& demo : inHelp)
    EXPECT_TRUE(fs::exists(fs::path(SR_TEST_ASSETS_DIR) / "Layouts" / (demo + ".json"))) << demo;
}

}  // namespace
}  // namespace sr
