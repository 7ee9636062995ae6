#pragma once
// The scene's shared board resources: template names of board components and overlays, status
// pictures, the highlight list, customer figures, the board and merge-state references, and the
// per-level amount tables of consumables.
#include "records/ItemAmountTables.h"
#include "engine/GameObject.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class BoardController;
class GamePlayState;

class ResourceHelper : public engine::Component {
public:
    static ResourceHelper* Instance();

    std::string NextInforTemplate = "NextItemInfo";
    engine::Handle<engine::Component> GamePlayStateRef;
    // Status pictures of an item view: 1 bubble, 2 cobweb, 3-5 cartons.
    std::vector<std::string> itemStaus{"", "status_bubble", "status_cobweb", "status_carton_1", "status_carton_2",
                                       "status_carton_3"};
    std::string inQueueItemTemplate = "InQueueItem";
    std::string subTypeControllerTemplate = "SubTypeController";
    std::string itemSourceControllerTemplate = "ItemSourceController";
    std::string itemType8EffectTemplate = "ItemType8Effect";
    std::vector<std::string> EffectItemHightLightBlue;
    ItemAmountTables amounts;
    bool IsDoneTask0_1_12 = false;
    // Overlay template names per ITEM_EFFECT value.
    std::vector<std::string> ItemsEffect;
    engine::Handle<engine::Component> BoardControllerRef;
    std::vector<std::string> CustomerFigures;
    std::vector<std::string> DailyCustomerFigures;

    BoardController* Board() const;

    bool CanEffectItemHightLightBlue(const std::string& id) const;
    // Entry id modulo the count; none when the list is empty.
    std::optional<std::string> GetCustomerFigureAsset(int id) const;
    std::optional<std::string> GetDailyCustomerFigureAsset(int id) const;
    std::optional<std::string> GetFigureTemplate(const std::string&) const { return std::nullopt; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Flies its object along a quadratic curve to a point, then destroys it.
class DropItemFly : public engine::Component {
public:
    void FlyTo(float x, float y, float speed, std::function<void()> callback);
    static engine::Vec2 CalculateQuadraticBezierPoint(float t, engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2);

private:
    engine::Routine Fly(engine::Vec2 target, float speed, std::function<void()> callback);
};

}  // namespace game
