#pragma once
// Lucky gifts: a random reward for a rewarded video, from the main screen's bubble or the board's
// gift; the board gift shows for a window, then hides for its placement's cooldown, and both
// survive scene changes and restarts through two stored stamps.
#include "records/KeyValue.h"

#include <functional>
#include <string>

namespace game {

class DataController;

inline constexpr const char* kLuckyGiftMapPlacement = "Ad_Luckygift_Map";
inline constexpr const char* kLuckyGiftItem = "209_4_1";

// A uniform whole number from lo to hi, both included (injectable for tests).
using LuckyDraw = std::function<int(int lo, int hi)>;
LuckyDraw DefaultLuckyDraw();

struct LuckyGiftRow {
    const char* key;
    int low, high;
};
// The reward row of a roll from 0 to 99 (100: the first gift ever, always the item).
LuckyGiftRow LuckyGiftRowFor(int roll);

// Rolls and credits one gift (the first one ever is the item), saves, and returns what was given.
// `byAd` false is the tutorial's free gift: no video played, so no view is counted or logged.
KeyValue GrantLuckyGift(DataController& dc, const std::string& placement, bool byAd, const LuckyDraw& draw);

// The board gift's cycle: waiting, visible for 20 s, then hidden for the placement's cooldown.
class BoardLuckyGiftCycle {
public:
    enum class State { Waiting, Visible, Cooldown };
    static constexpr double kWindow = 20;
    static constexpr const char* kActiveKey = "TimeStampIGLGLastActive";
    static constexpr const char* kDeactiveKey = "TimeStampIGLGLastDeactive";

    // Resumes from the stored stamps: a window younger than 20 s, or a cooldown (which wins).
    void Start(double now, double cooldown);
    // One tick: `offerPossible` is "an ad may be shown, one is ready and the level is past 4".
    // True when the gift should be visible; `remain` is the window's whole seconds left.
    bool Tick(double now, bool offerPossible, bool inTutorial);
    // The gift tapped (or the tutorial gift taken): hidden, the hiding stamped; the state stays.
    void Tapped(double now);

    State state() const { return state_; }
    int remain() const { return remain_; }
    // True once per cycle start or cooldown end: the first tick an offer was possible (log it).
    bool TakeOfferLog();

private:
    static void Stamp(const char* key, double now, bool save);
    static bool Stored(const char* key, double& value);
    State state_ = State::Waiting;
    double cooldown_ = 0;
    int remain_ = 0;
    bool offerLogged_ = false;  // this cycle run (or this waiting period) logged its offer
    bool offerDue_ = false;
};

}  // namespace game
