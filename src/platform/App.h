// Services of the device: data folder, version, package identifier, frame rate, network
// reachability, web addresses and quitting.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};
const char* NetworkReachabilityName(NetworkReachability r);

struct AppState {
  std::string dataDir;
  bool headless = true;
  int targetFrameRate = -1;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool quitRequested = false;
  // Starts a browser on an address that has passed the checks; set by the desktop backend.
  std::function<bool(const std::string&)> urlOpener;
  std::vector<std::string> openedUrls;  // every address handed to the opener (tests look here)
  std::vector<std::function<void()>> quitListeners;
  bool paused = false;
  std::vector<std::function<void(bool)>> pauseListeners;
  std::string fatalError;  // the first report of content the game cannot go on without
};

class Application {
 public:
  static const std::string& persistentDataPath();
  static std::string version();
  static std::string identifier();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);  // a setting on desktops
  static bool isHeadless();
  // Opens a web address in the system browser. Only absolute http:// and https:// addresses
  // without spaces or control characters are accepted; nothing goes through a shell.
  // False when refused or when no browser could be started.
  static bool OpenURL(std::string_view url);
  static bool IsSafeWebAddress(std::string_view url);
  static void Quit();
  static bool quitRequested();
  // Runs when the world shuts down, before any object is destroyed.
  static void AddQuitListener(std::function<void()> listener);
  // True while the app is in the background (a phone's home button, a minimised window).
  static bool isPaused();
  // Set by the host backend; each change (not a repeat) reaches every pause listener once.
  static void SetPaused(bool paused);
  static void AddPauseListener(std::function<void(bool paused)> listener);

  // ---- When the game cannot go on ----
  // Reports that content the game cannot play without is missing or broken (a screen's layout,
  // the level list, a level template, the boot layout). Logs `message` as an error and keeps the
  // first report, with the first error line of the run when that is another one (the cause, with
  // its file and field). The host then stops: a headless run prints it and exits non-zero at once,
  // a window shows it instead of the game.
  static void ReportFatalError(std::string_view message);
  // The first report in one line, or "" while the game can go on.
  static const std::string& fatalError();
};

}  // namespace sr
