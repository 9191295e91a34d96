// The level list: the ordered names of the level templates, read from the text resource "Levels".
//
// The resource is a comma-separated table (see platform/Csv.h) whose first line is the header;
// one header cell must be "Level". Every later line is one level, named by its cell in that column
// (the template "Levels/<name>"); other columns are ignored, and so is a line whose cell is empty. A reload builds a new list: whoever
// holds the old one keeps its entries.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

// A level list text that cannot be read; the message names the line.
class LevelListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LevelManager {
 public:
  using List = std::shared_ptr<const std::vector<std::string>>;

  // The list of the current world, loaded on first use. Never null; empty (after an error line)
  // when the resource is missing or broken.
  static List Levels();
  // Reads the resource again.
  static void LoadLevels();

  // The level names of a level list text, after a warning line for each line it skips (a line
  // whose "Level" cell is empty). Throws LevelListError for a header without a "Level" cell or
  // with a name twice, a line too short to reach the "Level" column, or an unclosed quote.
  static std::vector<std::string> ParseLevels(std::string_view text);

  // What ParseLevels reads, with the text line of each level and the warnings unlogged (the
  // asset check reports them). Throws as ParseLevels.
  struct Entry {
    std::string name;
    size_t textLine;  // from 1, where the level's line starts
  };
  struct ListText {
    std::vector<Entry> levels;
    std::vector<std::string> warnings;  // "line N: ..."
  };
  static ListText ReadList(std::string_view text);
};

}  // namespace sr
