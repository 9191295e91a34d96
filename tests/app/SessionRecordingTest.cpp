// Session recordings: the file keeps every event exactly and reads back; a recording that cannot
// be replayed (another version, a broken file) is refused in one line naming the file; the
// writer keeps what the world's input applied, frame by frame, and the player hands it back at
// the same frames.
#include "SessionRecording.h"

#include "platform/App.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// What a and b hold depends on the kind: width and height for ScreenSize, the button and 1 or 0
// for down or up for MouseButton, the finger and its phase for Touch.
InputEvent Event(InputEvent::Kind kind, int a, int b, Vec2 at = {0, 0}) { return {kind, a, b, at}; }

// The refusal test below edits this recording's JSON by its text, such as "width":540 and
// [90,"key", and counts its events, so a change here must be carried over there.
Recording Sample() {
  Recording r;
  r.version = "1.2.3";
  // Above 2147483647, so a reader that goes through a signed 32-bit integer would lose it.
  r.seed = 4000000000u;
  r.frameTime = 1.0f / 60.0f;
  r.width = 540;
  r.height = 960;
  r.adSettings = "rewardedAvailable=false";
  r.autoplay = true;
  r.save = "c2F2ZWQ=";
  // The bracket, comma and quote inside a string would mislead a reader that splits the text
  // without parsing it.
  r.preferences = R"({"sound": 1, "list": [1, 2], "x": "a],b"})";
  r.frames = 500;
  // Frames may repeat but not go back. The second field marks a pause event, whose a is 1 for the
  // pause and 0 for the return. Fractions such as 1/3 and 0.1 have no exact binary form, so they
  // show whether the text carries enough digits.
  r.events = {{0, false, Event(InputEvent::Kind::ScreenSize, 540, 960)},
              {42, false, Event(InputEvent::Kind::MouseMove, 0, 0, {270.125f, 1.0f / 3.0f})},
              {42, false, Event(InputEvent::Kind::MouseButton, 0, 1, {270.125f, 240})},
              {43, true, Event(InputEvent::Kind::MouseMove, 1, 0)},
              {90, false, Event(InputEvent::Kind::Key, static_cast<int>(KeyCode::Escape), 1)},
              {91, false, Event(InputEvent::Kind::Touch, 3, static_cast<int>(TouchPhase::Ended), {0.1f, 959.9f})}};
  return r;
}

class SessionRecordingTest : public ::testing::Test {
 protected:
  std::string Save(const std::string& name, const std::string& text) { return dir.Write(name, text).string(); }
  test::TempDir dir;
};

TEST_F(SessionRecordingTest, TheFileKeepsEverythingExactly) {
  const Recording r = Sample();
  std::string error;
  std::optional<Recording> back = ReadRecording(Save("s.rec", RecordingJson(r)), "1.2.3", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, r.seed);
  // Compared exactly, not with EXPECT_FLOAT_EQ: 1/60 has to come back as the very same float.
  EXPECT_EQ(back->frameTime, r.frameTime);
  EXPECT_EQ(back->width, 540);
  EXPECT_EQ(back->adSettings, r.adSettings);
  EXPECT_TRUE(back->autoplay);
  EXPECT_EQ(back->save, r.save);
  EXPECT_EQ(back->preferences, r.preferences);
  EXPECT_EQ(back->frames, 500u);
  ASSERT_EQ(back->events.size(), r.events.size());
  for (size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(back->events[i].frame, r.events[i].frame) << i;
    EXPECT_EQ(back->events[i].pause, r.events[i].pause) << i;
    EXPECT_EQ(back->events[i].input, r.events[i].input) << i;
  }

  // The save and the preferences are left unset and must come back as absent, not as empty text.
  // The frame time has to be set, since a recording with 0 there is refused.
  Recording empty;
  empty.version = "1.2.3";
  empty.frameTime = 0.02f;
  empty.width = empty.height = 100;
  back = ReadRecording(Save("empty.rec", RecordingJson(empty)), "1.2.3", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_FALSE(back->save);
  EXPECT_FALSE(back->preferences);
  EXPECT_TRUE(back->events.empty());
}

TEST_F(SessionRecordingTest, RefusesWhatCannotBeReplayedInOneLine) {
  const std::string good = RecordingJson(Sample());
  // Changes the first match only. The text must occur in the recording: otherwise find gives npos
  // and replace throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // Events are counted from 0, so the key event at frame 90 is event 4. A seven-part event put
  // before it takes that number, and moving it to frame 10 puts it behind the event at frame 43.
  // For the frame time, 0 is written in and the old value slides to an unused key "x".
  const Case cases[] = {
      {"another version", good, "recorded by version 1.2.3 of squadrun, and this is version 9.9"},
      {"not JSON", "{\"format\":", "is not a squadrun recording"},
      {"another kind of file", R"({"levels": []})", "is not a squadrun recording"},
      {"a field missing", replaced("\"seed\":4000000000,", ""), "has no \"seed\""},
      {"a field of the wrong type", replaced("\"width\":540", "\"width\":\"wide\""), "\"width\" has the wrong type"},
      {"no frame time", replaced("\"frameTime\":", "\"frameTime\":0,\"x\":"), "frameTime"},
      {"an event of another shape", replaced("[90,\"key\"", "[90,\"key\",1,2,3,4,5],[90,\"key\""), "event 4"},
      {"an unknown event", replaced("\"key\"", "\"wheel\""), "unknown kind \"wheel\""},
      {"events out of order", replaced("[90,", "[10,"), "event 4 goes back in time"},
  };
  for (const Case& c : cases) {
    const std::string file = Save("bad.rec", c.text);
    std::string error;
    // Only the first case asks for 9.9; its text is the good recording, so the version alone is at
    // fault.
    EXPECT_FALSE(ReadRecording(file, std::string(c.what) == "another version" ? "9.9" : "1.2.3", &error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // rfind with position 0 looks only at the start, so the message has to begin with the path.
    EXPECT_EQ(error.rfind(file, 0), 0u) << c.what << ": the line names the file: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
  std::string error;
  EXPECT_FALSE(ReadRecording((dir.path() / "missing.rec").string(), "1.2.3", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// The player sets the app's paused state: it needs a world.
class RecordingPlaybackTest : public test::WorldTest {};

TEST_F(RecordingPlaybackTest, WriterKeepsWhatTheInputAppliedAndThePlayerGivesItBack) {
  // Three frames of input as a world applies them, recorded; then played into a fresh input.
  const std::vector<std::vector<InputEvent>> frames = {
      {Event(InputEvent::Kind::MouseMove, 0, 0, {10, 20}), Event(InputEvent::Kind::MouseButton, 0, 1, {10, 20})},
      {},
      {Event(InputEvent::Kind::MouseButton, 0, 0, {30.5f, 20})}};
  // The pause falls in the frame without input, so it has to be recorded by itself.
  const std::vector<bool> paused = {false, true, false};
  Recording r;
  // The writer fills r as the frames pass, with no closing call before r is read.
  RecordingWriter writer(r);
  InputSystem live;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (const InputEvent& e : frames[f]) live.Queue(e);
    // The writer reads the events applied by this call, so Frame has to come after it.
    live.BeginFrame();
    writer.Frame(f, live, paused[f]);
  }
  EXPECT_EQ(r.frames, 3u);
  // Only a change of the paused state makes an event: 2 inputs in frame 0, the pause in frame 1,
  // the return and 1 input in frame 2.
  ASSERT_EQ(r.events.size(), 5u) << "three inputs, the pause and the return";
  EXPECT_TRUE(r.events[2].pause && r.events[2].frame == 1 && r.events[2].input.a == 1);
  // The return stands before the button event of the same frame, which is event 4.
  EXPECT_TRUE(r.events[3].pause && r.events[3].frame == 2 && r.events[3].input.a == 0);

  RecordingPlayer player(r);
  InputSystem replayed;
  for (size_t f = 0; f < frames.size(); ++f) {
    EXPECT_FALSE(player.done(f));
    // Must come before BeginFrame, which applies what the player has queued; the other way round
    // each input would arrive a frame late.
    player.Before(f, replayed);
    replayed.BeginFrame();
    EXPECT_EQ(replayed.appliedEvents(), frames[f]) << "frame " << f;
    EXPECT_EQ(Application::isPaused(), paused[f]) << "frame " << f;
  }
  // Three frames were recorded, 0 to 2, so frame 3 is the first one past the end.
  EXPECT_TRUE(player.done(3));
  EXPECT_FLOAT_EQ(replayed.mousePosition().x, 30.5f);
  EXPECT_FALSE(replayed.GetMouseButton(0));
}

}  // namespace
}  // namespace sr
