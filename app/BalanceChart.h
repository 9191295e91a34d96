// The balance report's chart: the first-try win rate of every level as a bar, coloured by the
// level's finish kind, over the band the shipped curve aims at (35 % to 90 %, levels 1-3 at
// 90 % or more) with the mean of each block of ten levels, drawn by the game's renderer as an
// interface on an off-screen surface and written as a PNG.
#pragma once

#include "BalanceReport.h"
#include "platform/Math.h"

#include <string>
#include <vector>

namespace sr {

inline constexpr int kChartWidth = 1600, kChartHeight = 900;  // pixels

// `title` heads the chart. False with `error` set when it cannot be drawn or written.
bool DrawBalanceChart(const std::vector<LevelRow>& rows, const std::string& title, const std::string& assetsDir,
                      const std::string& file, std::string* error);

// Builds the chart as an interface in the current world, whose screen is kChartWidth ×
// kChartHeight pixels (DrawBalanceChart draws and writes it).
void BuildBalanceChart(const std::vector<LevelRow>& rows, const std::string& title);
// The screen point (pixels, y up) on the chart of a `count`-level report at the middle of level
// `index`'s bar (from 0) and at the height of win rate `rate`.
Vec2 ChartPoint(size_t index, size_t count, double rate);

}  // namespace sr
