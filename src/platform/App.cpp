#include "platform/App.h"

#include "BuildSettings.h"
#include "platform/Debug.h"
#include "platform/World.h"

#include <cctype>

namespace sr {

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

namespace {
AppState& A() { return World::Current()->app(); }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

const std::string& Application::persistentDataPath() { return A().dataDir; }
std::string Application::version() { return build::kVersion; }
std::string Application::identifier() { return build::kPackageId; }
int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
NetworkReachability Application::internetReachability() { return A().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { A().reachability = r; }
bool Application::isHeadless() { return A().headless; }
void Application::Quit() { A().quitRequested = true; }
bool Application::quitRequested() { return A().quitRequested; }
void Application::AddQuitListener(std::function<void()> listener) { A().quitListeners.push_back(std::move(listener)); }
bool Application::isPaused() { return A().paused; }
void Application::AddPauseListener(std::function<void(bool)> listener) { A().pauseListeners.push_back(std::move(listener)); }

void Application::SetPaused(bool paused) {
  AppState& app = A();
  if (app.paused == paused) return;
  app.paused = paused;
  // A listener may add another; that one hears the next change.
  auto listeners = app.pauseListeners;
  for (auto& listener : listeners) listener(paused);
}

void Application::ReportFatalError(std::string_view message) {
  std::string cause = Debug::FirstError();  // before this report becomes the first error itself
  Debug::LogError(message);
  AppState& app = A();
  if (!app.fatalError.empty()) return;
  app.fatalError = message;
  if (!cause.empty() && cause != message) app.fatalError += " (first error: " + cause + ")";
}

const std::string& Application::fatalError() { return A().fatalError; }

bool Application::IsSafeWebAddress(std::string_view url) {
  size_t schemeLen;
  if (StartsWithNoCase(url, "https://")) schemeLen = 8;
  else if (StartsWithNoCase(url, "http://")) schemeLen = 7;
  else return false;
  if (url.size() <= schemeLen || url.size() > 2048) return false;
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f || ch == '"' || ch == '\'' || ch == '\\' || ch == '`') return false;
  char host = url[schemeLen];
  return host != '/' && host != '-';
}

bool Application::OpenURL(std::string_view url) {
  if (!IsSafeWebAddress(url)) {
    Debug::LogWarning("[App] refused to open a web address that is not a plain http or https address");
    return false;
  }
  AppState& app = A();
  std::string address(url);
  app.openedUrls.push_back(address);
  if (!app.urlOpener) {
    Debug::Log("[App] open web address: " + address);
    return true;
  }
  return app.urlOpener(address);
}

}  // namespace sr
