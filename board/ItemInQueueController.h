#pragma once
// The queue button beside the board: the head of the waiting-item queue with a count badge; a tap
// puts the head on a random empty cell.
#include "records/IngameItemData.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class ItemInQueueController : public engine::Component {
public:
    engine::Handle<engine::GameObject> notification;  // count badge
    engine::Handle<engine::ui::Text> txtNumber;
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::GameObject> goHand;
    IngameItemData iid;
    bool action = false;

    void SetUpData(const IngameItemData& item);
    // The count of queued items of this board (or of both) and the badge.
    void UpDateNumber();
    void OnClick();
    void SetHandTutOff();
    int shownCount() const { return count_; }

    void Start() override;
    void Update() override;

private:
    engine::Routine HandHint();
    engine::Routine AfterSpawn(std::string id);
    int count_ = 0;
};

}  // namespace game
