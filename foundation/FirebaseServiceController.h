#pragma once
// The game's facade over analytics.
#include <string>

class FirebaseServiceController {
public:
    static FirebaseServiceController& Instance();
    void LogEvent(const std::string& name);
};
