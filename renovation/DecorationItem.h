#pragma once
// One piece of furniture in the room: shows its skin object, swaps it with its animations when a
// skin changes, carries the task bubble (the level's open tasks) and the decoration bubble (skins
// owned, in decoration mode), and opens the skin chooser on a bubble tap or a long press.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "foundation/MessageManager.h"

#include <string>
#include <vector>

namespace game {

class DecorationItem : public engine::Component, public IMessageHandle {
public:
    static constexpr const char* IS_FOCUS = "isFocus";
    static constexpr double kTapGap = 0.1;

    int id = 0;
    int taskIconState = 0;
    int skin = 0;
    float holdTrigger = 0.5f;
    float holdDuration = 1.5f;
    engine::Handle<engine::GameObject> activeSkin;
    engine::Handle<engine::GameObject> taskBubble, decorationBubble;
    std::string fingerHoldTemplate = "FingerHold";
    engine::Handle<engine::GameObject> activeFingerHold;
    double timeStamp = -1000, btnTimeStamp = -1000;
    bool isSelected = false;
    bool shouldShowTaskBubble = true;
    bool isFocus = false;
    engine::Vec2 currentFinger{};
    engine::Vec2 CamPos{};

    void OnClickRenovateBtn();
    void OnClickTaskBtn();
    void OnSelect(engine::Vec2 finger);
    void OnDeselected(engine::Vec2 finger);
    void StartInit(int furnitureId);
    void StartChangeSkin(int newSkin, bool shouldPlayAppear);

    // Skin swaps started and finished (tests and tools look at these).
    int swapsStarted() const { return generation_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

private:
    engine::Routine Focus(int furnitureId, int newSkin, bool shouldPlayAppear, bool isTask);
    engine::Routine Init(int furnitureId);
    engine::Routine ChangeSkin(int newSkin, bool shouldPlayAppear);
    engine::Routine TaskBubbleLater(const char* clip, double seconds);
    void OnDecorationStateEnable();
    void SetFocusLook(bool focus);
    void PlayBubble(const char* clip);
    void EndPress();
    int SavedSkin() const;
    std::vector<MessageSubscription> subscriptions_;
    int generation_ = 0;  // the newest swap; an older one that finishes later is dropped
    double pressStart_ = 0;
};

void RegisterDecorationItem();

}  // namespace game
