// squadrun: the game. In a browser page the address's query is its command line.
#include "CommandLine.h"
#include "GameApp.h"

#ifdef __EMSCRIPTEN__
#include "PageQuery.h"
#include "WebGame.h"
#include "platform/web/WebPage.h"
#endif

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Only the page build can come back empty, and `main` then reports `error`; the desktop branch
// always yields a list.
std::optional<std::vector<std::string>> Arguments(int argc, char** argv, std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)argc;
  (void)argv;
  return sr::PageQueryArguments(sr::web::PageQuery(), error);
#else
  (void)error;
  // Skips the program's own name: `squadrun --headless` gives just {"--headless"}.
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

int Refuse(const std::string& error) {
  std::fprintf(stderr, "squadrun: %s\n", error.c_str());
#ifdef __EMSCRIPTEN__
  sr::web::ShowPageMessage("The page's address asks for something the game does not know: " + error);
#endif
  // Differs from the 1 that `RunGameInPage` returns when the game cannot start.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto args = Arguments(argc, argv, &error);
  if (!args) return Refuse(error);
  auto cl = sr::ParseCommandLine(*args, &error);
  if (!cl) return Refuse(error);
  if (cl->help) {
    std::fputs(sr::CommandLineHelp(), stdout);
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // Returns while the game is still running: the frames outlive `cl`, so `RunGameInPage` keeps its
  // own copy.
  return sr::RunGameInPage(*cl);
#else
  return sr::RunGame(*cl, argv[0]);
#endif
}
