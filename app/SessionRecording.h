// Recordings of a session, to play it again exactly: `squadrun --record FILE` writes one, and
// `squadrun --replay FILE` plays it back without the autoplay player and reaches the same runs,
// coins and frames.
//
// What makes a session: the program's version, the seed of the game's random numbers, the frame
// time (every clock follows it), the options that shape the game (screen size, advert settings,
// whether the autoplay player closed the adverts), the data folder's save file and preferences
// as the session found them, and every input event with the frame it was applied at (the mouse,
// touches, keys and screen sizes that reached the world's input, and the app going to the
// background and back). The file is JSON; events are arrays [frame, kind, a, b, x, y]:
//   move (x, y), button (a: button, b: 1 down / 0 up, x, y), key (a: key code, b: down),
//   touch (a: finger, b: phase, x, y), size (a: width, b: height), pause (a: 1 paused / 0 back).
#pragma once

#include "platform/Input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sr {

struct Recording {
  std::string version;           // of the program that recorded it
  uint32_t seed = 0;
  float frameTime = 0;           // seconds every frame advanced
  int width = 0, height = 0;     // of the screen, pixels
  std::string adSettings;        // the --ads settings ("" = the defaults)
  bool autoplay = false;         // the autoplay player played (its adverts close at their end)
  std::optional<std::string> save;         // save.dat as the session found it
  std::optional<std::string> preferences;  // prefs.json as the session found it
  uint64_t frames = 0;           // frames the session ran

  struct Event {
    uint64_t frame = 0;          // the frame (from 0) whose start applied it
    bool pause = false;          // the app went to the background (input.a 1) or came back (0)
    InputEvent input;
  };
  std::vector<Event> events;
};

// The recording as JSON text.
std::string RecordingJson(const Recording& recording);
// Reads a recording file. Null with `error` set to one line naming the file and what is wrong,
// also when it was recorded by another version of the program than `version`.
std::optional<Recording> ReadRecording(const std::string& file, const std::string& version, std::string* error);

// Keeps a session's input as it goes: call Frame() after every frame of the world.
class RecordingWriter {
 public:
  explicit RecordingWriter(Recording& recording) : recording_(recording) {}
  // Adds the events the world applied at the start of frame `frame` (from 0), and a change of
  // the app's paused state since the frame before, and counts the frame.
  void Frame(uint64_t frame, const InputSystem& input, bool paused);

 private:
  Recording& recording_;
  bool paused_ = false;
};

// Plays a recording back frame by frame: Before() queues the input events of the coming frame
// into the world's input and applies its pause changes.
class RecordingPlayer {
 public:
  explicit RecordingPlayer(const Recording& recording) : recording_(recording) {}
  void Before(uint64_t frame, InputSystem& input);
  // True once every recorded frame has been played.
  bool done(uint64_t framesPlayed) const { return framesPlayed >= recording_.frames; }

 private:
  const Recording& recording_;
  size_t next_ = 0;
};

struct CommandLine;

// ---- Sessions that record or replay (squadrun's own use) ----

// Before a recorded session starts: fixes what the command line left to chance (the seed, the
// frame time: a recorded session advances 1/60 s a frame unless --fixed-dt says otherwise) and
// fills in the recording's header, with the data folder's files as they are now.
Recording BeginRecording(CommandLine& cl, const std::string& dataDir);

// Before a replay starts: reads `cl.replay` and gives `cl` the recording's options. The data
// folder (--data-dir, which must not hold a save file or preferences yet, or else a fresh
// temporary folder returned in `temporary`) gets the recording's starting files. Null after one
// line on stderr when the recording cannot be replayed.
std::optional<Recording> BeginReplay(CommandLine& cl, std::string* temporary);

}  // namespace sr
