/*
 * Turns a session into JSON text and back, and carries its input between the world and that text.
 * In a recorded session BeginRecording() fills the header, RecordingWriter adds the events after
 * each frame, and RecordingJson() gives the text. In a replay BeginReplay() reads and checks the
 * file and lays out its starting files, then RecordingPlayer queues each frame's events before
 * that frame runs. The player relies on events being in frame order, which ReadRecording()
 * enforces.
 */
#include "SessionRecording.h"

#include "CommandLine.h"
#include "platform/App.h"
#include "platform/FileUtil.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>

namespace sr {
namespace {

constexpr const char* kFormat = "squadrun recording";
// The position of a name is the number of its InputEvent::Kind: the writer indexes by the kind and
// the reader casts the index back. Reordering either side alone changes what recordings mean.
constexpr std::array<const char*, 5> kKinds = {"move", "button", "key", "touch", "size"};
constexpr const char* kPause = "pause";

nlohmann::json OptionalText(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// One line from a reason that came from a file.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

struct BadRecording {
  std::string why;
};

template <class T>
T Field(const nlohmann::json& j, const char* name) {
  if (!j.contains(name)) throw BadRecording{std::string("has no \"") + name + "\""};
  try {
    return j.at(name).get<T>();
  } catch (const nlohmann::json::exception&) {
    // The library's type error becomes a BadRecording, the type ReadRecording() catches.
    throw BadRecording{std::string("\"") + name + "\" has the wrong type"};
  }
}

std::optional<std::string> OptionalField(const nlohmann::json& j, const char* name) {
  // Null and missing both mean that there was no such text; an empty text comes back as an empty
  // string, not as nothing.
  if (!j.contains(name) || j.at(name).is_null()) return std::nullopt;
  return Field<std::string>(j, name);
}

Recording::Event ReadEvent(const nlohmann::json& e, size_t index) {
  const std::string where = "event " + std::to_string(index);
  // An unsigned frame rules out negative numbers before the conversion below, which would turn -1
  // into a huge frame.
  if (!e.is_array() || e.size() != 6 || !e[0].is_number_unsigned() || !e[1].is_string() || !e[2].is_number_integer() ||
      !e[3].is_number_integer() || !e[4].is_number() || !e[5].is_number())
    throw BadRecording{where + " is not [frame, kind, a, b, x, y]"};
  Recording::Event out;
  out.frame = e[0].get<uint64_t>();
  const std::string kind = e[1].get<std::string>();
  out.input.a = e[2].get<int>();
  out.input.b = e[3].get<int>();
  out.input.position = Vec2(e[4].get<float>(), e[5].get<float>());
  // A pause is no InputEvent kind, so it is settled before the search; its state, 1 or 0, is
  // already in input.a.
  if (kind == kPause) {
    out.pause = true;
    return out;
  }
  for (size_t k = 0; k < kKinds.size(); ++k)
    if (kind == kKinds[k]) {
      out.input.kind = static_cast<InputEvent::Kind>(k);
      return out;
    }
  throw BadRecording{where + " has the unknown kind \"" + kind + "\""};
}

}  // namespace

std::string RecordingJson(const Recording& r) {
  nlohmann::ordered_json j;
  j["format"] = kFormat;
  j["version"] = r.version;
  j["seed"] = r.seed;
  j["frameTime"] = r.frameTime;
  j["width"] = r.width;
  j["height"] = r.height;
  j["ads"] = r.adSettings;
  j["autoplay"] = r.autoplay;
  j["save"] = OptionalText(r.save);
  j["preferences"] = OptionalText(r.preferences);
  j["frames"] = r.frames;
  // One event a line keeps a long session readable and its diffs short.
  std::string text = j.dump();
  text.pop_back();  // the closing brace: the events follow
  text += ",\"events\":[";
  for (size_t i = 0; i < r.events.size(); ++i) {
    const Recording::Event& e = r.events[i];
    const char* kind = e.pause ? kPause : kKinds[static_cast<size_t>(e.input.kind)];
    nlohmann::json event = {e.frame, kind, e.input.a, e.input.b, e.input.position.x, e.input.position.y};
    text += (i ? ",\n" : "\n") + event.dump();
  }
  return text + "\n]}\n";
}

std::optional<Recording> ReadRecording(const std::string& file, const std::string& version, std::string* error) {
  auto text = ReadFileText(file);
  if (!text) {
    *error = file + ": cannot read the file";
    return std::nullopt;
  }
  // Parsing without exceptions gives a discarded value for broken JSON, which is no object and so
  // fails the first check.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  try {
    if (!j.is_object() || j.value("format", "") != kFormat) throw BadRecording{"is not a squadrun recording"};
    Recording r;
    r.version = Field<std::string>(j, "version");
    if (r.version != version)
      throw BadRecording{"it was recorded by version " + r.version + " of squadrun, and this is version " + version};
    r.seed = Field<uint32_t>(j, "seed");
    r.frameTime = Field<float>(j, "frameTime");
    r.width = Field<int>(j, "width");
    r.height = Field<int>(j, "height");
    r.adSettings = Field<std::string>(j, "ads");
    r.autoplay = Field<bool>(j, "autoplay");
    r.save = OptionalField(j, "save");
    r.preferences = OptionalField(j, "preferences");
    r.frames = Field<uint64_t>(j, "frames");
    // Negated so that a NaN fails too, as both comparisons with it are false.
    if (!(r.frameTime > 0 && r.frameTime <= 1)) throw BadRecording{"\"frameTime\" is not between 0 and 1 second"};
    if (r.width < 16 || r.height < 16 || r.width > 8192 || r.height > 8192) throw BadRecording{"has no usable screen size"};
    // Either branch yields a temporary json, which the reference keeps alive to the end of the
    // block; a missing list becomes null and is refused as no array.
    const auto& events = j.contains("events") ? j["events"] : nlohmann::json();
    if (!events.is_array()) throw BadRecording{"has no \"events\" list"};
    for (size_t i = 0; i < events.size(); ++i) {
      r.events.push_back(ReadEvent(events[i], i));
      // Equal frames are fine, since one frame can apply several events. With frames 5 then 3,
      // RecordingPlayer::Before() would reach the 3 only at frame 5 and drop it.
      if (i > 0 && r.events[i].frame < r.events[i - 1].frame) throw BadRecording{"event " + std::to_string(i) + " goes back in time"};
    }
    return r;
  } catch (const BadRecording& bad) {
    *error = file + ": " + OneLine(bad.why);
    return std::nullopt;
  }
}

// A change of pause is stored before the frame's input, so a replay applies them in that order.
// Only changes are stored, starting from not paused.
void RecordingWriter::Frame(uint64_t frame, const InputSystem& input, bool paused) {
  if (paused != paused_) {
    Recording::Event e;
    e.frame = frame;
    e.pause = true;
    e.input.a = paused ? 1 : 0;
    recording_.events.push_back(e);
    paused_ = paused;
  }
  for (const InputEvent& applied : input.appliedEvents()) recording_.events.push_back({frame, false, applied});
  // A count, not an index: after frames 0 to 59 it is 60, which done() compares with the frames
  // played.
  recording_.frames = frame + 1;
}

void RecordingPlayer::Before(uint64_t frame, InputSystem& input) {
  const auto& events = recording_.events;
  // Stops at the first event of a later frame, and next_ keeps that place for the next call.
  while (next_ < events.size() && events[next_].frame <= frame) {
    const Recording::Event& e = events[next_++];
    if (e.frame < frame) continue;  // a frame already gone (the replay started late): dropped
    if (e.pause) Application::SetPaused(e.input.a != 0);
    else input.Queue(e.input);
  }
}

}  // namespace sr

// ---- Sessions that record or replay ----

namespace sr {
namespace {

constexpr const char* kSaveFile = "save.dat";
constexpr const char* kPreferencesFile = "prefs.json";

}  // namespace

Recording BeginRecording(CommandLine& cl, const std::string& dataDir) {
  // The chosen values go into `cl` as well as into the recording, so the session can run with what
  // the file says.
  if (!cl.seed) cl.seed = static_cast<uint32_t>(std::random_device{}());
  if (!cl.fixedDt) cl.fixedDt = 1.0f / 60.0f;
  Recording r;
  r.version = Application::version();
  r.seed = *cl.seed;
  r.frameTime = *cl.fixedDt;
  r.width = cl.width;
  r.height = cl.height;
  r.adSettings = cl.adSettings;
  r.autoplay = cl.autoplay;
  if (!dataDir.empty()) {
    r.save = ReadFileText(std::filesystem::path(dataDir) / kSaveFile);
    r.preferences = ReadFileText(std::filesystem::path(dataDir) / kPreferencesFile);
  }
  return r;
}

std::optional<Recording> BeginReplay(CommandLine& cl, std::string* temporary) {
  namespace fs = std::filesystem;
  std::string error;
  std::optional<Recording> r = ReadRecording(cl.replay, Application::version(), &error);
  auto fail = [&](const std::string& why) -> std::optional<Recording> {
    std::fprintf(stderr, "squadrun: cannot replay %s\n", why.c_str());
    return std::nullopt;
  };
  if (!r) return fail(error);
  // These are set before the folder is checked, so after a later failure `cl` already holds the
  // recording's options.
  cl.seed = r->seed;
  cl.fixedDt = r->frameTime;
  cl.width = r->width;
  cl.height = r->height;
  cl.adSettings = r->adSettings;
  std::error_code ec;
  fs::path folder = cl.dataDir;
  if (folder.empty()) {
    folder = fs::temp_directory_path(ec) / ("squadrun-replay-" + std::to_string(std::random_device{}()));
    if (ec || !fs::create_directories(folder, ec)) return fail(cl.replay + ": no temporary data folder could be made");
    *temporary = folder.string();
    cl.dataDir = folder.string();
  } else if (fs::exists(folder / kSaveFile, ec) || fs::exists(folder / kPreferencesFile, ec)) {
    // The replay starts from the recording's progress; a player's own is never overwritten.
    return fail(cl.replay + ": the data folder " + folder.string() + " already holds a save file or preferences");
  }
  // An absent text counts as written: no file is made, so the replay starts without it as the
  // session did.
  auto put = [&](const char* name, const std::optional<std::string>& text) {
    return !text || WriteFileAtomic(folder / name, *text, &error);
  };
  if (!put(kSaveFile, r->save) || !put(kPreferencesFile, r->preferences))
    return fail(cl.replay + ": cannot write the starting files in " + folder.string() + ": " + error);
  return r;
}

}  // namespace sr
