/*
 * Carries text and control between the C++ program and the page's JavaScript. Small EM_JS
 * functions do the browser work behind plain C++ wrappers. The frame and probe callbacks sit in
 * function-local statics, because the browser calls back through plain functions that carry no
 * state.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

namespace sr::web {
namespace {

std::function<void()>& FrameFunction() {
  static std::function<void()> frame;
  return frame;
}
std::function<std::string()>& ProbeFunction() {
  static std::function<std::string()> probe;
  return probe;
}
// Calling an empty std::function would throw or abort, so a tick without a frame function does
// nothing.
void OnAnimationFrame() {
  if (FrameFunction()) FrameFunction()();
}

// The caller owns the returned buffer and must free it. Its size counts UTF-8 bytes plus the
// terminator: "?a=1" takes 5.
EM_JS(char*, sr_web_page_query, (), {
  var text = window.location.search || "";
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(void, sr_web_show_message, (const char* text), {
  var message = UTF8ToString(text);
  if (typeof window.squadrunShowMessage === "function") window.squadrunShowMessage(message);
  else document.body.textContent = message;
});

// Parsing comes first, so malformed JSON throws before the console line is printed.
EM_JS(void, sr_web_publish_report, (const char* json), {
  var text = UTF8ToString(json);
  window.squadrunReport = JSON.parse(text);
  console.log("REPORT " + text);
});

EM_JS(void, sr_web_mark_gameplay, (), {
  window.squadrunGameplayAt = performance.now();
  console.log("GAMEPLAY " + window.squadrunGameplayAt.toFixed(0) + " ms");
});

}  // namespace

std::string PageQuery() {
  char* text = sr_web_page_query();
  std::string query = text ? text : "";
  std::free(text);
  return query;
}

void ShowPageMessage(const std::string& text) { sr_web_show_message(text.c_str()); }
void PublishReport(const std::string& json) { sr_web_publish_report(json.c_str()); }
void MarkFirstGameplayFrame() { sr_web_mark_gameplay(); }

void RunFrames(std::function<void()> frame) {
  FrameFunction() = std::move(frame);
  // EM_FALSE makes this call return instead of unwinding the caller's stack.
  emscripten_set_main_loop(OnAnimationFrame, 0, EM_FALSE);  // 0: the browser's animation frames
}

void StopFrames() {
  emscripten_cancel_main_loop();
  // Not cleared here: StopFrames may run inside the frame function.
}

void SetProbe(std::function<std::string()> probe) { ProbeFunction() = std::move(probe); }

}  // namespace sr::web

// The page's window.squadrunProbe() reads this; the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_web_probe() {
  static std::string answer;
  auto& probe = sr::web::ProbeFunction();
  // Without a probe the answer is still valid JSON, an empty object.
  answer = probe ? probe() : "{}";
  return answer.c_str();
}
