// What the game tells the browser page and reads from it, besides the canvas: the address's
// query, messages shown in place of the game, the run's report, and the moment of the first
// gameplay frame (tools and tests read the last two from `window`).
#pragma once

#include <functional>
#include <string>

namespace sr::web {

// The query of the page's address, with its '?' ("" without one).
std::string PageQuery();
// Shows `text` over the page (the game could not start: the player must not face a blank page).
void ShowPageMessage(const std::string& text);
// Prints "REPORT <json>" as one console line and sets window.squadrunReport to the parsed object.
void PublishReport(const std::string& json);
// Sets window.squadrunGameplayAt to the milliseconds since the page's navigation began.
void MarkFirstGameplayFrame();

// Hands `frame` to the browser's animation frames (one call per frame the browser shows) until
// StopFrames(). Returns at once: the page's main() ends while the frames go on.
void RunFrames(std::function<void()> frame);
void StopFrames();
// What window.squadrunProbe() answers: `probe` gives the text of a JSON object.
void SetProbe(std::function<std::string()> probe);

}  // namespace sr::web
