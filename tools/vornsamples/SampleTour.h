#pragma once
// The SDK's API tour: one call of almost every SDK feature with fixed example values, each answer
// logged. The tour counts the calls that expect an answer, so a headless run can tell whether
// every one was answered and none failed.
#include "engine/GameObject.h"
#include "engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace samples {

class VornSample : public engine::Component {
public:
    int score = 700;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Runs the tour (a control of the sample scene calls it; the headless run calls it once logged in).
    void Sample();
    // The keyboard shortcuts: "escape", "backspace", "return", "s", "e".
    void OnKey(const std::string& key);

    int Pending() const { return pending_; }
    int Answered() const { return answered_; }
    const std::vector<std::string>& Failures() const { return failures_; }

private:
    // A call that waits for an answer: the returned actions mark it answered or failed.
    std::function<void()> Expect(const std::string& what);
    std::function<void(int64_t, const std::string&)> Fail(const std::string& what);
    void Claim(bool timeline, const std::string& eventId);
    engine::Routine DelayRun(std::function<void()> action, double delay);
    void Log(const std::string& line);

    int pending_ = 0;
    int answered_ = 0;
    std::vector<std::string> failures_;
    uint64_t maintainToken_ = 0;
};

}  // namespace samples
