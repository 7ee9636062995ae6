#pragma once
// The merge scene's state and message handler: it starts the board build once the scene has
// settled, shows first-visit and event tutorials when loading completes, keeps the order and shop
// badges, runs the first generator's hand hint, leaves for the room and switches boards.
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/MessageManager.h"

#include <string>

namespace game {

class GamePlayState : public engine::Component, public IMessageHandle {
public:
    static GamePlayState* Instance();

    engine::Handle<engine::GameObject> taskNotification;  // order button badge
    engine::Handle<engine::ui::Text> totalTask;           // its count
    engine::Handle<engine::GameObject> dailyOfferNotification;
    engine::Handle<engine::GameObject> notification;      // notice strip
    engine::Handle<engine::ui::Text> notificationText;
    engine::Handle<engine::GameObject> handTutorial;
    engine::Handle<engine::ui::Text> boardLabel;
    bool ignoreLoopTutorial = false;
    double timeStamp = 0;

    void Handle(const Message& message) override;
    void CheckTaskNotification();
    void CheckShopNotification();
    void IgnoreLoopTutorial(bool ignore);
    void OnClickTaskBtn();
    void OnClickMenuBtn();
    void ShowNotification(const std::string& text);
    void MoveToBoard(int boardIndex);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine EnterLater();
    engine::Routine HandHintLoop();
    engine::Routine HideNotificationLater();
    void OnLoadingCompleted();
    void BoardSwitchTutorials(bool withEvents);
    MessageSubscription subs_[5];
    bool noticeShown_ = false;
};

}  // namespace game
