// app/LogRoute.hpp — where a run's diagnostic lines go, chosen from its command line before any is written.
#pragma once
#include <string>

#include "app/Options.hpp"

namespace village {

// The player's log beside the store: past this size it becomes village.log.1, replacing the one before.
constexpr long long kPlayerLogLimit = 1 << 20;

// A player's windowed free play: the lines go to village.log beside the store (in the data directory
// unless --prefs names another place) and only errors reach the console, so that a player who started
// the game from a terminal still sees a real failure. Headless, scenario and monkey runs and
// `--log -` keep every line on standard error; `--log FILE` appends them to FILE with errors on the
// console; `--verbose` puts every line on standard error whatever else is chosen.
bool writesPlayerLog(const Options& options);

// Sets up engine::Log for this run. `dataDirectory` is the player's (engine::userDataDirectory()),
// needed only when writesPlayerLog() and no --prefs was given. False, with the line said, when
// --log FILE cannot be opened; a village.log that cannot be written is said in one line and play
// goes on.
bool routeLog(const Options& options, const std::string& dataDirectory);

} // namespace village
