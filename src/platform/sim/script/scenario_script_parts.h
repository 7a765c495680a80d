#pragma once

// What the files of the script parser share (scenario_script.cpp, scenario_script_words.cpp,
// scenario_script_switches.cpp): the words of a line and the numbers in them, and the verbs of
// the switches a script turns (faults, the Dock's settings, displays), parsed apart.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/script/scenario_script.h"

namespace brellow::scenario_parsing {

// What is wrong with a line; caught at the top and turned into "NAME:LINE: what is wrong".
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words separated by blanks; a word in double quotes may hold blanks ("" is an empty word).
std::vector<std::string> split(std::string_view line);
// A finite number, else `usage` is what is wrong.
double number(const std::string& word, const char* usage);
// A cost, lag or busy time: seconds from 0 to a minute.
double seconds(const std::string& word, const std::string& usage);
// A screen's number as the screen list gives them (the main screen 0), else `usage`.
double screenNumber(const std::string& word, const char* usage);
void expectCount(const std::vector<std::string>& words, std::size_t count, const char* usage);
bool onOff(const std::string& word, const std::string& usage);

// `fault ...`, `dock ...` and `screen ...` lines.
ScriptCommand parseFault(const std::vector<std::string>& words);
ScriptCommand parseDockSetting(const std::vector<std::string>& words);
ScriptCommand parseScreen(const std::vector<std::string>& words);

}  // namespace brellow::scenario_parsing
