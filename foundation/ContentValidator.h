#pragma once
// Checks of the configuration texts for the game's makers: the item-database and order validators
// (their findings go to the log, in their own words) and the cross-checks of a whole content folder
// that the command-line tool `contentcheck` and the tests run.
#include "records/ContentIds.h"
#include "records/ItemDataBase.h"
#include "records/GameTask.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// Bounds of what the pack may hand out or ask: a value beyond them is a typing slip, not design.
inline constexpr int kMaxRewardUnits = 100;        // units of one item in one reward entry
inline constexpr int kMaxCurrencyReward = 1000000;  // "Coin", "Gem" or "Energy" in one reward entry
inline constexpr int kMaxSkinPrice = 100000;        // coins for one skin, or one shop cost
inline constexpr float kMaxStorePrice = 500;        // a store pack's price

struct ValidationLine {
    enum class Kind { Info, Warning, Error };
    Kind kind;
    std::string text;
};

class ValidationReport {
public:
    // A report that does not log its lines is for checks whose caller words the outcome itself.
    explicit ValidationReport(bool logLines = true) : log_(logLines) {}
    void Info(std::string text);
    void Warning(std::string text);
    void Error(std::string text);

    const std::vector<ValidationLine>& lines() const { return lines_; }
    int errorCount() const { return errors_; }
    bool ok() const { return errors_ == 0; }
    bool HasError(const std::string& fragment) const;
    // Every line, errors marked "error: " and warnings "warning: ".
    std::string Text() const;

private:
    std::vector<ValidationLine> lines_;
    int errors_ = 0;
    bool log_ = true;
};

// Reads a configuration text by its built-in name ("Liveops/x" included); none when it is missing.
using ContentSource = std::function<std::optional<std::string>(const std::string& name)>;
// The game's own built-in texts.
ContentSource BuiltInContent();
// The texts of a folder laid out as data/config.
ContentSource FolderContent(const std::string& folder);

// The item-database validator: every id an item names must be an item; tap drop tables must have a
// pity start per entry and weights adding up to 100; auto-drop tables must have pity starts.
class CheckValidItemdatabase {
public:
    CheckValidItemdatabase();
    ~CheckValidItemdatabase();
    static CheckValidItemdatabase* Instance();

    std::vector<ItemDataBase> ItemDataBases;

    // Parses "Item_Data" from `source` into ItemDataBases and checks every record; then the order
    // validator runs. Findings are logged and added to `report`.
    void Check(const ContentSource& source, ValidationReport& report);
    bool HasItem(const std::string& id) const;
    // Adds the note's "Invalid ItemID" error when `id` names no item.
    void CheckItemID(const std::string& id, const std::string& note, const std::string& where,
                     ValidationReport& report) const;
};

// The order validator: main and daily orders must have needs and rewards naming items ("Coin" is
// allowed in daily rewards).
class CheckValidTask {
public:
    CheckValidTask();
    ~CheckValidTask();
    static CheckValidTask* Instance();

    std::vector<GameTask> ListGameTasks;
    std::vector<DailyGameTask> ListDailyGameTask;

    void CheckData(const ContentSource& source, const CheckValidItemdatabase& items, ValidationReport& report);
};

// Both validators, then the cross-checks of every reference in the pack, the content ids of `named`
// (the ids the code hard-wires, by default) among them.
ValidationReport CheckContent(const ContentSource& source, std::span<const content::NamedId> named = content::kAll,
                              bool logLines = true);

// The first error of the content check over the built-in pack with the text of `builtInName`
// replaced by `remoteText`; none when it passes, or when the built-in pack fails the check itself
// (only a sound pack gives a measure).
std::optional<std::string> RemoteTextFault(const std::string& builtInName, const std::string& remoteText);

// Whether a picture file exists for a name (an item id, or a currency word).
using PictureSource = std::function<bool(const std::string& name)>;
// The pictures of a folder of SVG files named <name>.svg, as data/art/icons.
PictureSource ArtFolder(const std::string& folder);
// Every item id of "Item_Data" and every currency the interface shows ("gold", "Gem", "Energy",
// "Exp") must have a picture: one error per name without one, then a summary line.
void CheckItemArt(const ContentSource& source, const PictureSource& pictures, ValidationReport& report);

// Whether a text key exists in a language file.
using TextSource = std::function<bool(const std::string& key)>;
// The keys of a language file laid out as data/lang/English.json (one object of key to text); a
// file that is missing or unreadable has no keys.
TextSource LanguageFile(const std::string& path);
// Every text key the content makes the screens look up has an English text: the name of every
// item ("name_<id>"), the title of every main order ("<TaskID>_title"), the name of every level
// ("name_level_<n>") and day milestone ("name_day_<ID>"). One error per missing key, then a summary.
void CheckTexts(const ContentSource& source, const TextSource& texts, ValidationReport& report);
// Every skin of every piece of "decoration_data" has its picture "<id>_<skin>" (data/art/furniture).
void CheckFurnitureArt(const ContentSource& source, const PictureSource& pictures, ValidationReport& report);

}  // namespace game
