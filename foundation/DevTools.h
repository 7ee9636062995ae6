#pragma once
// The developer tools' game side: the debug switches in the settings store, the add-coins/gems and
// set-level inputs, "complete orders up to" and the gate. They exist only in builds configured with
// MERGE_DEV_TOOLS=ON, and even there only on test devices; a release build compiles every body
// below to "not here" and its settings panel never shows the debug section.
#include "engine/Templates.h"

#include <functional>
#include <optional>
#include <string>

namespace game {

class SettingPanelController;

namespace DevTools {

#if MERGE_DEV_TOOLS
inline constexpr bool kCompiledIn = true;
#else
inline constexpr bool kCompiledIn = false;
#endif

inline constexpr const char* kCheatActiveKey = "IsCheatActive";
inline constexpr const char* kCheatCollectKey = "CheatEventCollect";
inline constexpr const char* kCheatAchievementKey = "CheatEventAchievement";

// Compiled in and this device is a test device.
bool Enabled();

// A whole decimal number of the input ("12", "-3"); none for anything else (spaces, "1e3", "",
// out of range).
std::optional<int> ParseDecimal(const std::string& text);

// The debug switches ("true"/"false" texts, default "false").
bool Switch(const char* key);
void SetSwitch(const char* key, bool on);

// Coins or gems += the input; the level := the input, refused below 1 (a level-0 save is rejected
// at the next load). False when nothing changed.
bool AddCoins(const std::string& input);
bool AddGems(const std::string& input);
bool SetLevel(const std::string& input);
// Marks every configured order up to and including `taskId` done, sets its furniture's skin,
// empties the current orders, saves, and reloads through the "Reset" scene after 100 ms. False
// (and nothing changes) when no order has that id.
bool CompleteOrdersUpTo(const std::string& taskId);

// Replaces the record by the level-91 record shipped as "data.dat" in the built-in data, rebuilds and
// re-checks the orders, saves, marks this device as level 91 and reloads through "Reset". A missing
// or unreadable file, or a record that fails the save validation, changes nothing (logged
// "Failed to load file: ..."): false.
bool RestoreLevel91();

// The collect and achievement switches also reset that event's progress when switched off and
// make the live events re-read which events run.
void SetEventCheat(const char* key, bool on);

// Shows the settings panel's developer button when enabled.
void SetUpDebugSection(SettingPanelController& panel);

// The developer window (drawn by the app over the game window); the app installs the opener in
// developer builds. False when there is none or the tools are not enabled.
bool OpenTools();
void SetToolsOpener(std::function<void()> opener);

}  // namespace DevTools
}  // namespace game
