// The command line of squadrun.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sr {

struct CommandLine {
  bool help = false;
  bool headless = false;
  bool noRender = false;
  bool autoplay = false;
  std::optional<float> autoplaySkill;  // 0..1; default: the autoplay player's own
  bool validateAssets = false;
  int levels = 0;                   // 0 = no limit
  long long frames = 0;             // 0 = no limit
  std::optional<float> fixedDt;     // default: 1/60 headless, real time in a window
  std::optional<uint32_t> seed;
  std::string dataDir;              // "" = SDL's per-user folder
  std::string assetsDir;            // "" = assets/ beside the executable
  int width = 540, height = 960;
  bool sizeGiven = false;           // --size was on the command line
  std::string screenshot;
  std::string report;
  std::string layout;               // a layout to open instead of the game (demos)
  std::string adSettings;           // the local advert service's settings ("key=value,...")
  int balance = 0;                  // > 0: the balance report, this many plays of every level
  std::string record;               // write a recording of the session here
  std::string replay;               // play this recording back instead of taking input
  std::string overview;             // a level to draw from above (with --screenshot) instead of playing
  int jobs = 0;                     // plays run at a time by --balance; 0 = one per processor
};

// Parses argv; on a bad flag returns nullopt with a one-line reason in `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);
const char* CommandLineHelp();

}  // namespace sr
