#pragma once
// The notification scene's components: permission, the channel, and one test notification 10 s out.
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include <functional>
#include <string>

namespace samples {

class TestAndroidNotification {
public:
    static engine::Routine RequestPermission();
    static void RegisterChannel(const std::string& channelId);
    static void SendNotification(int id, const std::string& title, const std::string& channelId,
                                 const std::function<void(const std::string&)>& done);
};

class SendNotificationController : public engine::Component {
public:
    std::string channelId = "demo_notification";
    std::string txtId;  // the sent notification's id as text

    void Start() override;
};

}  // namespace samples
