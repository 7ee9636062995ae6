/*
 * Widgets that show items, customers' moods and level progress. Item widgets turn an id or icon
 * name into a sprite name through one shared lookup, which yields an empty name when there is no
 * such sprite. The shelf check reads the saved shop slots, and the progress bar reads the player's
 * level and finished tasks from DataController each time it is refreshed. The widgets otherwise
 * work alone, and a missing image, text or object link skips just the part that needs it.
 */
#include "foundation/ui/ItemWidgets.h"

#include "records/ItemId.h"
#include "engine/Engine.h"
#include "engine/Localization.h"
#include "engine/Settings.h"
#include "engine/Sprites.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/DataController.h"
#include "foundation/services/BoardSeam.h"

#include <charconv>

namespace game {

using engine::GameObject;
using engine::Handle;

namespace {

// The whole text must be a number: empty text, "12a" and values too large for int all fail. `out`
// may have been written even then ("12a" leaves 12), so use it only when the result is true.
bool ToInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// Returns the name to store in an image's sprite, not the picture itself. Names that are not valid
// are turned away before the existence check.
std::string ItemIconAtlas::Load(const std::string& iconName) {
    if (!engine::Sprites::IsValidName(iconName)) return {};
    return engine::Sprites::Exists(iconName) ? iconName : std::string();
}

// True when one of the slots 0 to 5 still has stock of the same item type at the wanted level or
// lower. For a wanted level 4, a level 3 item with 2 left counts; a level 5 item or one with none
// left does not. A slot never saved has 0 left and so fails, and an id that cannot be parsed gives
// false.
bool ShelfSellsFamilyAtOrBelow(const std::string& id) {
    const auto wanted = itemid::Parse(id);
    if (!wanted) return false;
    auto& settings = engine::Settings::Instance();
    for (int n = 0; n <= 5; ++n) {
        const auto sold = itemid::Parse(settings.GetString("active_freebies_" + std::to_string(n), ""));
        const int left = settings.GetInt("active_freebies_slot_" + std::to_string(n) + "_remain", 0);
        if (sold && sold->ItemTypeID == wanted->ItemTypeID && left > 0 && sold->ItemLevel <= wanted->ItemLevel) return true;
    }
    return false;
}

// ---- DisplayItem ----

std::string DisplayItem::NameKey(const std::string& iconName) {
    // Drops the first five characters, the length of "icon_", without checking what they are:
    // "icon_abc" becomes "name_abc". A name of five characters or fewer gives just "name_".
    return "name_" + (iconName.size() > 5 ? iconName.substr(5) : std::string());
}

std::string DisplayItem::NameOf(const std::string& iconName) {
    const std::string key = NameKey(iconName);
    return engine::Localization::GetText(key, key);
}

void DisplayItem::LoadIcon(const std::string& iconName, bool setNativeImage) {
    // Each request takes a new number, and only the holder of the latest one may touch the image,
    // so an older request cannot overwrite a newer icon.
    const unsigned long long serial = ++loadSerial_;
    const std::string sprite = ItemIconAtlas::Load(iconName);
    if (serial != loadSerial_) return;  // a later request has already been made
    engine::ui::Image* img = image.Get();
    if (!img) return;
    img->sprite = sprite;
    // A missing icon clears the sprite but leaves the image's size alone, since there is no
    // picture to take a size from.
    if (setNativeImage && !sprite.empty()) img->SetNativeSize();
}

void DisplayItem::SetUpData(const std::string& iconName) { LoadIcon(iconName, false); }

void DisplayItem::SetUpData(const std::string& iconName, const std::string& text, bool setNativeImage) {
    LoadIcon(iconName, setNativeImage);
    // Only this icon name changes the background; the others leave it as it is.
    if (iconName == "icon_QuestionMask")
        if (auto* bg = backGround.Get()) bg->sprite = boxItemOff;
    if (auto* t = txtText.Get()) t->text = text;
    if (auto* n = iconNameText.Get()) n->text = NameOf(iconName);
}

// Beware of the third argument: a lone bool there chooses the native size in the shorter overload,
// but here it switches SubObject. The native-size request is ignored in this one.
void DisplayItem::SetUpData(const std::string& iconName, const std::string& text, bool ActiveSub, bool ActiveText,
                            bool /*setNativeImage*/) {
    LoadIcon(iconName, false);
    if (auto* t = txtText.Get()) {
        t->text = text;
        // Switches the text's parent, so whatever frames the text appears and disappears with it.
        if (GameObject* parent = t->gameObject().parent()) parent->SetActive(ActiveText);
    }
    if (auto* n = iconNameText.Get()) n->text = NameOf(iconName);
    SetActiveSub(ActiveSub);
}

void DisplayItem::SetUpDataTask(const std::string& iconName, const std::string& text, bool ActiveSub,
                                bool ActiveText, const std::string& itemId, bool setNativeImage) {
    SetUpData(iconName, text, ActiveSub, ActiveText, setNativeImage);
    // Must be set before the shop check, which reads iid.
    iid = itemId;
    CheckCanBuyInShop();
}

void DisplayItem::SetActiveSub(bool on) {
    if (GameObject* s = SubObject.Get()) s->SetActive(on);
}

void DisplayItem::CheckCanBuyInShop() {
    if (GameObject* mark = canBuyInShopIcon.Get()) mark->SetActive(CanBuyInShop(iid));
}

// ---- AvaMaskControl ----

namespace {
// A mask number and, when `moves` is set, the place for the portrait. Without it the portrait
// stays where it was, so {0} means mask 0 and no move.
struct MaskCell {
    int entry;
    bool moves = false;
    engine::Vec2 at{};
};
// Rows: daily customers 0..5.
const MaskCell kDailyIdle[6] = {{3, true, {0, -266}}, {0}, {3, true, {0, -257}}, {1}, {0, true, {14, -260}},
                                {1, true, {18, -260}}};
const int kDailyHappy[6] = {3, 0, 3, 1, 0, 3};
const int kDailyAngry[6] = {3, 0, 3, 1, 1, 3};
const int kDailyDiscomfort[6] = {1, 0, 3, 1, 1, 1};
const int kNewHappy[5] = {3, 0, 0, 0, 1};
}  // namespace

void AvaMaskControl::Mask(int entry) {
    auto* img = image.Get();
    // An entry beyond the list leaves the present mask in place. The tables go up to 3, so a full
    // set needs at least four masks.
    if (!img || entry < 0 || static_cast<size_t>(entry) >= maskList.size()) return;
    img->sprite = maskList[static_cast<size_t>(entry)];
}

void AvaMaskControl::SetIdle(const std::string& taskType, int id) {
    if (taskType == "new" && id >= 0 && id <= 4) return Mask(0);
    // The guards match the table sizes, six daily and five new customers; other types and ids
    // change nothing. Daily customer 0 gets mask 3 and the portrait at (0, -266).
    if (taskType != "daily" || id < 0 || id > 5) return;
    const MaskCell& cell = kDailyIdle[id];
    Mask(cell.entry);
    if (cell.moves)
        if (GameObject* a = ava.Get()) a->transform.localPosition = {cell.at.x, cell.at.y, 0};
}

// Only SetIdle moves the portrait, so this and the other moods change the mask and keep the last
// idle position.
void AvaMaskControl::SetHappy(const std::string& taskType, int id) {
    if (taskType == "new" && id >= 0 && id <= 4) return Mask(kNewHappy[id]);
    if (taskType == "daily" && id >= 0 && id <= 5) Mask(kDailyHappy[id]);
}

void AvaMaskControl::SetAngry(const std::string& taskType, int id) {
    if (taskType == "new" && id >= 0 && id <= 4) return Mask(0);
    if (taskType == "daily" && id >= 0 && id <= 5) Mask(kDailyAngry[id]);
}

void AvaMaskControl::SetDiscomfort(const std::string& taskType, int id) {
    if (taskType == "new" && id >= 0 && id <= 4) return Mask(0);
    if (taskType == "daily" && id >= 0 && id <= 5) Mask(kDailyDiscomfort[id]);
}

// ---- InforNextItem ----

std::string InforNextItem::GetID(const std::string& ID) {
    // Splits at the second underscore and raises what follows by one: "1_2_3" becomes "1_2_4".
    // Further underscores are dropped from the level, so "1_2_1_0" is read as level 10 and gives
    // "1_2_11". An id without two underscores or without a numeric level comes back unchanged.
    const size_t first = ID.find('_');
    const size_t second = first == std::string::npos ? std::string::npos : ID.find('_', first + 1);
    if (second == std::string::npos) return ID;
    std::string level;
    for (char c : ID.substr(second + 1))
        if (c != '_') level += c;
    int n = 0;
    if (!ToInt(level, n)) return ID;
    return ID.substr(0, second) + "_" + std::to_string(n + 1);
}

void InforNextItem::SetUpData(const std::string& itemId) {
    auto* img = Icon.Get();
    if (!img) return;
    // Takes a bare item id and adds the prefix itself, unlike DisplayItem::SetUpData, which
    // expects the full icon name.
    img->sprite = ItemIconAtlas::Load("icon_" + itemId);
    if (!img->sprite.empty()) img->SetNativeSize();
}

// ---- GrayAllImage ----

void GrayAllImage::DoGray() {
    // A repeated call does nothing, so images added under the object after greying stay coloured
    // until UndoGray and DoGray are called again.
    if (Status == kGrey) return;
    std::vector<engine::ui::Image*> images;
    gameObject().GetComponentsInChildren(images);
    for (auto* img : images) img->grey = true;
    Status = kGrey;
}

void GrayAllImage::UndoGray() {
    // Runs whatever Status says, and clears the grey flag of images that were greyed one by one as
    // well.
    std::vector<engine::ui::Image*> images;
    gameObject().GetComponentsInChildren(images);
    for (auto* img : images) img->grey = false;
    Status = kNormal;
}

// ---- EXPProgressControl ----

void EXPProgressControl::OnEnable() { Refresh(); }

void EXPProgressControl::Refresh() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    std::string text = "0/0";
    float width = 0;
    // No level data, or a finished game, keeps the defaults: "0/0" and an empty bar.
    const PlayerLevelData* level = dc->isFinishGame() ? nullptr : dc->GetPlayerLevelData(dc->Level());
    if (level) {
        static const std::vector<std::string> kNone;
        const auto& ids = level->TaskRequire ? *level->TaskRequire : kNone;
        int done = 0;
        for (const auto& id : ids) done += dc->IsDoneTask(id) ? 1 : 0;
        const int total = static_cast<int>(ids.size());
        // With 3 of 5 tasks done and a length of 200 this shows "3/5" and a width of 120. A level
        // that requires no tasks takes the other branch, which also avoids dividing by zero.
        if (done < total) {
            text = std::to_string(done) + "/" + std::to_string(total);
            width = length * static_cast<float>(done) / static_cast<float>(total);
        } else {
            // All tasks are done but the level has not been raised yet, so the bar already shows
            // the next level's start: "0/4" when that one needs four tasks, "0/0" when there is
            // none.
            const PlayerLevelData* next = dc->GetPlayerLevelData(dc->Level() + 1);
            const size_t nextCount = next && next->TaskRequire ? next->TaskRequire->size() : 0;
            text = "0/" + std::to_string(next ? nextCount : 0);
        }
    }
    if (auto* t = expText.Get()) t->text = text;
    if (GameObject* bar = expProgress.Get()) bar->transform.sizeDelta.x = width;
}

// ---- AddIntemUp ----

void AddIntemUp::Init(const std::string& itemID, int /*num*/, engine::Vec3 pos) {
    GameObject& go = gameObject();
    go.transform.localPosition = pos;
    const std::string sprite = ItemIconAtlas::Load("icon_" + itemID);
    if (auto* img = image.Get()) img->sprite = sprite;
    go.transform.localPosition = pos;
    go.SetActive(true);
    Handle<GameObject> self(&go);
    // Rises by two world units in 0.2 s and then removes itself. The fade below waits 0.1 s and
    // lasts 0.1 s, so the widget turns invisible just as the rise ends. Each widget therefore
    // serves for one Init.
    engine::Tweens::LocalMoveY(&go, pos.y + 2 * kReferenceUnitsPerWorldUnit, 0.2)->OnComplete([self] {
        if (GameObject* g = self.Get()) engine::Engine::Get().Destroy(g);
    });
    if (auto* group = canvasGroup.Get()) engine::Tweens::Fade(group, 0, 0.1)->SetDelay(0.1);
}

// ---- OnBtnInfoClick ----

void OnBtnInfoClick::OnClickInfoBtn() { Service<IItemChainPanel>::Get().OpenItemChain(itemID); }

void RegisterItemWidgets() {
    using engine::Templates;
    // iid can be set by a template as well as by SetUpDataTask; CheckCanBuyInShop has to be called
    // after either for the mark to follow.
    Templates::Register<DisplayItem>("DisplayItem")
        .Field("image", &DisplayItem::image)
        .Field("backGround", &DisplayItem::backGround)
        .Field("boxItemOff", &DisplayItem::boxItemOff)
        .Field("txtText", &DisplayItem::txtText)
        .Field("iconNameText", &DisplayItem::iconNameText)
        .Field("SubObject", &DisplayItem::SubObject)
        .Field("canBuyInShopIcon", &DisplayItem::canBuyInShopIcon)
        .Field("iid", &DisplayItem::iid);
    Templates::Register<AvaMaskControl>("AvaMaskControl")
        .Field("image", &AvaMaskControl::image)
        .Field("ava", &AvaMaskControl::ava)
        .Field("maskList", &AvaMaskControl::maskList);
    Templates::Register<InforNextItem>("InforNextItem").Field("Icon", &InforNextItem::Icon);
    Templates::Register<GrayAllImage>("GrayAllImage")
        .Method("DoGray", &GrayAllImage::DoGray)
        .Method("UndoGray", &GrayAllImage::UndoGray);
    Templates::Register<EXPProgressControl>("EXPProgressControl")
        .Field("expText", &EXPProgressControl::expText)
        .Field("expProgress", &EXPProgressControl::expProgress)
        .Field("length", &EXPProgressControl::length);
    Templates::Register<AddIntemUp>("AddIntemUp")
        .Field("image", &AddIntemUp::image)
        .Field("canvasGroup", &AddIntemUp::canvasGroup);
    Templates::Register<OnBtnInfoClick>("OnBtnInfoClick")
        .Field("itemID", &OnBtnInfoClick::itemID)
        .Method("OnClickInfoBtn", &OnBtnInfoClick::OnClickInfoBtn);
}

}  // namespace game
