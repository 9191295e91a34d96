/*
 * Turns the argument list into a CommandLine. ParseCommandLine walks the arguments once, setting
 * fields over the struct's defaults, then checks how the chosen options go together; the first
 * problem ends it with a one-line reason. ParseNumber does the strict number reading, and its
 * callers add the ranges. When an option is given twice, the later value stands. CommandLineHelp
 * is a separate text, so a new option or changed default has to be put there too.
 */
#include "CommandLine.h"

#include "platform/AdService.h"

#include <charconv>
#include <cmath>

namespace sr {
namespace {

// The whole text has to be a number. A false return may still have changed *out: the integer "12x"
// stores 12 first. Callers stop on false, so that value is not used.
template <class T>
bool ParseNumber(const std::string& text, T* out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t used = 0;
      double v = std::stod(text, &used);
      // For "0.5s" stod reads 3 of 4 characters, so it is refused. stod also accepts "nan" and
      // "inf"; a NaN would slip through the callers' range tests, since < and > are false for it.
      if (used != text.size() || !std::isfinite(v)) return false;
      *out = static_cast<T>(v);
      return true;
    } catch (...) {
      return false;
    }
  } else {
    // from_chars takes no leading space or plus sign, no minus for an unsigned type, and reports
    // overflow, so --seed -1 and --seed 4294967296 both fail.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

}  // namespace

const char* CommandLineHelp() {
  return "Usage: squadrun [options]\n"
         "  --headless            no window and no audio device; off-screen rendering still works\n"
         "  --no-render           skip rendering entirely (fastest simulation)\n"
         "  --autoplay            a built-in player drives the game through the real input path\n"
         "  --autoplay-skill S    how well the autoplay player reads the track, 0 to 1 (default 0.8), the same\n"
         "                        on every level\n"
         "  --levels N            exit after N levels have ended (won or lost)\n"
         "  --frames N            exit after N frames\n"
         "  --fixed-dt S          every frame advances exactly S seconds (default headless: 1/60)\n"
         "  --seed N              seed of the game's random numbers\n"
         "  --data-dir DIR        where the save file, preferences and analytics logs live (default:\n"
         "                        ~/.local/share/SquadRunner/squadrun/)\n"
         "  --assets DIR          where the game's assets are (default: assets/ beside the program)\n"
         "  --size WxH            window or off-screen size in pixels (default 540x960)\n"
         "  --screenshot FILE.png write the last frame as PNG on exit\n"
         "  --report FILE.json    write a JSON summary on exit: levels, results, coins, frames, time\n"
         "  --validate-assets     load every level, finish section, prefab and layout; report problems\n"
         "  --balance SEEDS       play each of the first --levels N levels (default: all) SEEDS times with\n"
         "                        the autoplay player from a typical profile; needs --report FILE.json,\n"
         "                        writes FILE.json, FILE.csv and FILE.png (win rate by level)\n"
         "  --jobs N              plays --balance runs at a time (default: one per processor)\n"
         "  --record FILE         write a recording of the session to FILE: version, seed, frame time\n"
         "                        (1/60 s unless --fixed-dt), options, starting save and every input event\n"
         "  --replay FILE         play a recording back without the autoplay player, in a temporary data\n"
         "                        folder (or an empty --data-dir); refuses another version's recording\n"
         "  --overview LEVEL      draw the level LEVEL of the level list from above, every item with its\n"
         "                        value, into --screenshot FILE.png instead of playing\n"
         "  --layout NAME         open the layout assets/Layouts/NAME.json instead of the game (demos:\n"
         "                        RenderDemo, TweenDemo, TrackShowcase, DevMenu, DevExperiments)\n"
         "  --ads K=V,...         local advert service settings, e.g. rewardedAvailable=false,adSeconds=2\n"
         "  --help                show this help\n";
}

// `args` must not include the program name, which would be refused as an unknown option. `error`
// is written only on failure and must not be null then.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
  CommandLine cl;
  auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
    *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing i makes the loop skip the value it took. The next argument is taken whatever it
    // looks like, even with leading dashes.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    // --help only sets a flag: the arguments after it are still parsed, and a bad one still fails.
    if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--headless") cl.headless = true;
    else if (a == "--no-render") cl.noRender = true;
    else if (a == "--autoplay") cl.autoplay = true;
    else if (a == "--validate-assets") cl.validateAssets = true;
    else if (a == "--autoplay-skill") {
      // Read into a local first, so the optional stays empty unless the option was given; the
      // --replay check below depends on that.
      float skill = 0;
      if (!value(&v) || !ParseNumber(v, &skill) || skill < 0 || skill > 1) return fail("--autoplay-skill expects a number from 0 to 1");
      cl.autoplaySkill = skill;
    } else if (a == "--levels") {
      // 0 is refused because in the struct it means no limit.
      if (!value(&v) || !ParseNumber(v, &cl.levels) || cl.levels < 1) return fail("--levels expects a positive whole number");
    } else if (a == "--frames") {
      if (!value(&v) || !ParseNumber(v, &cl.frames) || cl.frames < 1) return fail("--frames expects a positive whole number");
    } else if (a == "--fixed-dt") {
      float dt = 0;
      if (!value(&v) || !ParseNumber(v, &dt) || dt <= 0 || dt > 1) return fail("--fixed-dt expects seconds between 0 and 1");
      cl.fixedDt = dt;
    } else if (a == "--seed") {
      uint32_t seed = 0;
      if (!value(&v) || !ParseNumber(v, &seed)) return fail("--seed expects a whole number");
      cl.seed = seed;
    } else if (a == "--data-dir") {
      if (!value(&cl.dataDir) || cl.dataDir.empty()) return fail("--data-dir expects a folder");
    } else if (a == "--assets") {
      if (!value(&cl.assetsDir) || cl.assetsDir.empty()) return fail("--assets expects a folder");
    } else if (a == "--size") {
      size_t x = 0;
      // For "540x960" the x is at 3, giving "540" and "960". "540x960x2" fails, because the second
      // half "960x2" is not all number. The find has to come before the substr calls, which rely
      // on x.
      if (!value(&v) || (x = v.find('x')) == std::string::npos || !ParseNumber(v.substr(0, x), &cl.width) ||
          !ParseNumber(v.substr(x + 1), &cl.height) || cl.width < 16 || cl.height < 16 || cl.width > 8192 ||
          cl.height > 8192)
        return fail("--size expects WIDTHxHEIGHT, for example 540x960");
      // Tells a typed 540x960 from the same default, which the --replay check needs.
      cl.sizeGiven = true;
    } else if (a == "--screenshot") {
      if (!value(&cl.screenshot) || cl.screenshot.empty()) return fail("--screenshot expects a file name");
    } else if (a == "--layout") {
      // A bare name only: it ends up in Layouts/NAME.json, so folders and an extension are
      // refused.
      if (!value(&cl.layout) || cl.layout.empty() || cl.layout.find_first_of("/\\.") != std::string::npos)
        return fail("--layout expects the name of a layout in assets/Layouts");
    } else if (a == "--report") {
      if (!value(&cl.report) || cl.report.empty()) return fail("--report expects a file name");
    } else if (a == "--balance") {
      if (!value(&v) || !ParseNumber(v, &cl.balance) || cl.balance < 1) return fail("--balance expects a positive number of plays per level");
    } else if (a == "--record") {
      if (!value(&cl.record) || cl.record.empty()) return fail("--record expects a file name");
    } else if (a == "--replay") {
      if (!value(&cl.replay) || cl.replay.empty()) return fail("--replay expects a recording's file name");
    } else if (a == "--overview") {
      if (!value(&cl.overview) || cl.overview.empty()) return fail("--overview expects the name of a level");
    } else if (a == "--jobs") {
      if (!value(&v) || !ParseNumber(v, &cl.jobs) || cl.jobs < 1) return fail("--jobs expects a positive whole number");
    } else if (a == "--ads") {
      // Parsed into a throwaway to report mistakes early; GameSession::Start parses the kept text
      // again into the live settings. `why` stays empty when the value is missing, and the message
      // then has no tail.
      AdServiceSettings check;
      std::string why;
      if (!value(&cl.adSettings) || !ParseAdServiceSettings(cl.adSettings, check, &why))
        return fail("--ads expects key=value pairs of the advert settings" + (why.empty() ? "" : ": " + why));
    } else {
      return fail("unknown option '" + a + "' (see --help)");
    }
  }
  // These checks run after the loop so that the order of the options does not matter.
  if (!cl.replay.empty()) {
    // The recording says how the session ran; the command line only says how to watch it.
    if (!cl.record.empty()) return fail("--replay and --record cannot go together");
    if (cl.autoplay || cl.autoplaySkill) return fail("--replay plays the recorded input, without the autoplay player");
    // Seed and frame time are optionals, so this tests whether they were given: --seed 0 is
    // refused as well.
    if (cl.seed || cl.fixedDt || cl.sizeGiven || !cl.adSettings.empty())
      return fail("--replay takes the seed, frame time, size and advert settings from the recording");
  }
  if (!cl.overview.empty() && cl.screenshot.empty()) return fail("--overview needs --screenshot FILE.png to draw into");
  if (cl.balance && cl.report.empty()) return fail("--balance needs --report FILE.json to write the report to");
  return cl;
}

}  // namespace sr
