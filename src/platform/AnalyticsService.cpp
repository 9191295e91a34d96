#include "platform/AnalyticsService.h"

#include "platform/Debug.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace sr {
namespace {

using Json = nlohmann::ordered_json;

class AnalyticsSystem;
// Set on a dependency check's worker while it runs the continuation, so that the service calls
// made there reach their world without touching the main thread's world pointer.
thread_local AnalyticsSystem* t_workerSystem = nullptr;

// A dependency check whose worker waits at a gate until the main thread releases it. A browser
// page has one thread (shared memory needs headers a page cannot count on): there the check's
// work waits in `work` and the main loop runs it when the check is released.
struct DependencyCheck {
#ifdef __EMSCRIPTEN__
  std::function<void()> work;
#else
  std::thread worker;
  std::mutex mutex;
  std::condition_variable gate;
  bool released = false;
  bool cancelled = false;
#endif
  bool answers = true;
  double dueRealtime = 0;
};

// The services' shared state in one world: settings, the log file, pending answers.
class AnalyticsSystem final : public WorldSystem {
 public:
  explicit AnalyticsSystem(const std::string& dataDir) {
    if (!dataDir.empty()) file_ = std::filesystem::path(dataDir) / "analytics.jsonl";
  }
  ~AnalyticsSystem() override {
#ifndef __EMSCRIPTEN__
    for (auto& check : checks_) {
      {
        std::lock_guard lock(check->mutex);
        check->cancelled = true;
      }
      check->gate.notify_all();
      check->worker.join();
    }
#endif
  }

  void BeginFrame() override {
    frame_.store(World::Current()->time().frameCount(), std::memory_order_relaxed);
    ReleaseDueChecks();
    DeliverCallbacks();
  }

  // Appends one line; false when the file cannot be written. Any thread.
  bool Append(const char* service, const char* kind, const std::string& name, Json parameters) {
    Json line;
    line["service"] = service;
    line["kind"] = kind;
    line["name"] = name;
    line["parameters"] = parameters.is_null() ? Json::object() : std::move(parameters);
    line["frame"] = frame_.load(std::memory_order_relaxed);
    std::lock_guard lock(fileMutex_);
    if (file_.empty()) return true;
    if (!OpenLocked()) return false;
    out_ << line.dump() << '\n';
    out_.flush();
    return static_cast<bool>(out_);
  }
  // Opens the log file (the event service's dependency). Any thread.
  bool Open() {
    std::lock_guard lock(fileMutex_);
    return file_.empty() || OpenLocked();
  }

  void AddCheck(std::function<void(DependencyStatus)> continuation) {
    auto check = std::make_shared<DependencyCheck>();
    check->answers = settings.dependencyCheckAnswers;
    check->dueRealtime = World::Current()->time().realtimeSinceStartup() + settings.dependencyCheckSeconds;
    DependencyStatus configured = settings.dependencyResult;
    auto finish = [this, continuation = std::move(continuation)](DependencyStatus result) {
      t_workerSystem = this;
      try {
        if (continuation) continuation(result);
      } catch (...) {
        // Nothing can report from here; the continuation only sets flags.
      }
      t_workerSystem = nullptr;
    };
#ifdef __EMSCRIPTEN__
    DependencyStatus result = Open() ? configured : DependencyStatus::UnavailableOther;
    check->work = [finish = std::move(finish), result] { finish(result); };
#else
    check->worker = std::thread([this, check, configured, finish = std::move(finish)] {
      DependencyStatus result = Open() ? configured : DependencyStatus::UnavailableOther;
      {
        std::unique_lock lock(check->mutex);
        check->gate.wait(lock, [&] { return check->released || check->cancelled; });
        if (check->cancelled) return;
      }
      finish(result);
    });
#endif
    checks_.push_back(std::move(check));
  }

  void Post(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }
  uint64_t frame() const { return frame_.load(std::memory_order_relaxed); }

  AnalyticsSettings settings;
  std::atomic<bool> collectionEnabled{false};
  bool attributionStarted = false;
  bool warnedGameplay = false, warnedAttribution = false;
  const std::filesystem::path& file() const { return file_; }

 private:
  bool OpenLocked() {
    if (out_.is_open() && out_) return true;
    if (out_.is_open()) out_.close();  // a failed write: try afresh
    out_.clear();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);  // an error shows in the open
    out_.open(file_, std::ios::app | std::ios::binary);
    return out_.is_open();
  }

  void ReleaseDueChecks() {
    double now = World::Current()->time().realtimeSinceStartup();
    for (auto it = checks_.begin(); it != checks_.end();) {
      auto& check = **it;
      if (!check.answers || check.dueRealtime > now) {
        ++it;
        continue;
      }
#ifdef __EMSCRIPTEN__
      check.work();
#else
      {
        std::lock_guard lock(check.mutex);
        check.released = true;
      }
      check.gate.notify_all();
      check.worker.join();  // the continuation has run when this returns
#endif
      it = checks_.erase(it);
    }
  }

  void DeliverCallbacks() {
    auto due = std::move(callbacks_);
    callbacks_.clear();
    for (auto& callback : due) {
      try {
        callback();
      } catch (const std::exception& e) {
        Debug::LogError(std::string("[Analytics] callback failed: ") + e.what());
      }
    }
  }

  std::filesystem::path file_;
  std::mutex fileMutex_;
  std::ofstream out_;
  std::atomic<uint64_t> frame_{0};
  std::vector<std::shared_ptr<DependencyCheck>> checks_;
  std::vector<std::function<void()>> callbacks_;
};

AnalyticsSystem& System() {
  if (t_workerSystem) return *t_workerSystem;
  World* world = World::Current();
  if (auto* s = world->GetSystem<AnalyticsSystem>()) return *s;
  return world->AddSystem<AnalyticsSystem>(world->config().dataDir);
}

Json ParametersJson(const std::vector<AnalyticsParameter>& parameters) {
  Json out = Json::object();
  for (const auto& p : parameters) out[p.name] = p.value;
  return out;
}

// The gameplay and attribution services never raise: a failed write is reported once.
void AppendOrWarn(const char* service, const char* kind, const std::string& name, Json parameters, bool& warned) {
  AnalyticsSystem& s = System();
  if (s.Append(service, kind, name, std::move(parameters)) || warned) return;
  warned = true;
  Debug::LogWarning(std::string("[Analytics] cannot write ") + s.file().string() + "; " + service + " calls are lost");
}

void AppendEvent(const char* kind, const std::string& name, Json parameters) {
  AnalyticsSystem& s = System();
  if (s.settings.eventServiceFails) throw AnalyticsError("the event service is switched to fail");
  if (!s.Append("events", kind, name, std::move(parameters)))
    throw AnalyticsError("cannot write " + s.file().string());
}

}  // namespace

// ---- Shared ----

AnalyticsSettings& AnalyticsServices::settings() { return System().settings; }
std::filesystem::path AnalyticsServices::logFile() { return System().file(); }

std::string AnalyticsServices::Fingerprint(const std::string& secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr)) return "#unknown";
  static const char* kHex = "0123456789abcdef";
  std::string out = "#";
  for (unsigned int i = 0; i < 6 && i < size; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

// ---- Event service ----

void EventAnalyticsService::LogEvent(const std::string& name) { AppendEvent("event", name, Json::object()); }

void EventAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  AppendEvent("event", name, ParametersJson(parameters));
}

void EventAnalyticsService::SetUserId(const std::string& id) { AppendEvent("userId", id, Json::object()); }

void EventAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
  AnalyticsSystem& s = System();
  s.collectionEnabled.store(enabled, std::memory_order_relaxed);
  s.Append("events", "collection", enabled ? "on" : "off", Json::object());
}

bool EventAnalyticsService::analyticsCollectionEnabled() {
  return System().collectionEnabled.load(std::memory_order_relaxed);
}

void EventAnalyticsService::CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  AnalyticsSystem& s = System();
  s.Append("events", "checkDependencies", "", Json::object());
  s.AddCheck(std::move(continuation));
}

// ---- Gameplay service ----

void GameplayAnalyticsService::Initialize() {
  AppendOrWarn("gameplay", "initialize", "", Json::object(), System().warnedGameplay);
}

void GameplayAnalyticsService::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
  AppendOrWarn("gameplay", "progression", progression, Json{{"status", EnumName(status)}}, System().warnedGameplay);
}

void GameplayAnalyticsService::AddDesignEvent(const std::string& eventId) {
  AppendOrWarn("gameplay", "design", eventId, Json::object(), System().warnedGameplay);
}

void GameplayAnalyticsService::AddAdEvent(AdAction action, AdType type, const std::string& adNetwork,
                                          const std::string& placement) {
  Json p{{"action", EnumName(action)}, {"adType", EnumName(type)}, {"network", adNetwork}, {"placement", placement}};
  AppendOrWarn("gameplay", "ad", placement, std::move(p), System().warnedGameplay);
}

// ---- Attribution service ----

void AttributionService::Start(const AttributionConfig& config) {
  AnalyticsSystem& s = System();
  s.attributionStarted = true;
  Json p{{"appToken", AnalyticsServices::Fingerprint(config.appToken)},
         {"environment", EnumName(config.environment)},
         {"logLevel", EnumName(config.logLevel)},
         {"allowSuppressLogLevel", config.allowSuppressLogLevel},
         {"sendInBackground", config.sendInBackground},
         {"eventBuffering", config.eventBufferingEnabled},
         {"launchDeferredDeeplink", config.launchDeferredDeeplink}};
  AppendOrWarn("attribution", "start", "", std::move(p), s.warnedAttribution);
}

void AttributionService::TrackEvent(const std::string& token) {
  AnalyticsSystem& s = System();
  if (!s.attributionStarted) {
    Debug::LogWarning("[Analytics] attribution event dropped: the attribution service has not started");
    return;
  }
  AppendOrWarn("attribution", "track", AnalyticsServices::Fingerprint(token), Json::object(), s.warnedAttribution);
}

void AttributionService::RequestAdvertisingId(std::function<void(const std::string&)> callback) {
  AnalyticsSystem& s = System();
  AppendOrWarn("attribution", "requestAdvertisingId", "", Json::object(), s.warnedAttribution);
  std::string id = s.settings.advertisingId;
  s.Post([callback = std::move(callback), id] {
    if (callback) callback(id);
  });
}

// ---- Social service ----

void SocialService::Init() { AppendOrWarn("social", "init", "", Json::object(), System().warnedGameplay); }

}  // namespace sr
