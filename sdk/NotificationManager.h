#pragma once
// Reports, once when it starts, that the application was opened from one of its own local
// notifications ("notification_local_click"). Scheduling them is the game's business; this only
// reads the one that was tapped. Main thread only.
#include "engine/GameObject.h"
#include "sdk/VornEvent.h"

#include <exception>
#include <string>

namespace vorn {

class NotificationManager : public engine::Component {
public:
    static inline VornEvent<const std::string&> OnLog;
    static inline VornEvent<const std::exception&> OnException;

    // Asks the notification service which notification opened the application and reports it.
    static void GetLastNotification();

    void Start() override { GetLastNotification(); }
};

}  // namespace vorn
