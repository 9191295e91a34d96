// The browser page's address query as the game's command line: `?autoplay&levels=2&seed=7` is
// `--autoplay --levels 2 --seed 7`, so the page and the desktop program share one parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

// A key alone is a flag, key=value an option with its value; keys and values are percent-decoded
// ('+' is a space). `report` is dropped: the page always publishes its report. Options that only
// mean something to a desktop program (files and folders of the machine, no window) are refused:
// nullopt with the reason in `error`.
std::optional<std::vector<std::string>> PageQueryArguments(std::string_view query, std::string* error);

}  // namespace sr
