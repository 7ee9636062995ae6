#pragma once
// The screen shown when the game's own content is damaged (a built-in configuration text that is
// missing or does not parse): it covers everything, names the file and stays; loading stops.
#include <string>

namespace game {

// Builds the screen over every other layer (once; a second call only logs). `file` is the name of
// the damaged text, `detail` the reason for the log.
void ShowContentErrorScreen(const std::string& file, const std::string& detail);
// The screen's message for a damaged file.
std::string ContentErrorMessage(const std::string& file);
bool ContentErrorScreenShown();

}  // namespace game
