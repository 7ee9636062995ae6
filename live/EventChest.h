#pragma once
// The reward chest that opens in the reward popup of a ranking or rush end claim (and of a ladder
// step that pays a chest): its colour tells the reward band. The caller has credited the reward
// already; the chest only shows it. Also the record of a ranking claim in flight, which makes
// the backend's answer and the grant one step across a kill.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/SkeletalFigure.h"
#include "engine/ui/Graphic.h"
#include "live/LiveBackend.h"

#include <string>
#include <vector>

namespace game {

class DataController;
class RewardPanelController;
class LiveopsData;

enum class ChestKind { Ranking, Rush, Ladder };

// The band of a rank: the position of the first milestone at or above it, -1 when none is (or
// the rank is not on the board).
int ChestBandOf(int rank, const std::vector<int>& milestones);
// The chest's skin of a band position: "red", "green", "blue", "purple", then "wood".
std::string ChestSkinOf(int band);

class ChestRewardAnimController : public engine::Component {
public:
    static constexpr const char* kTemplate = "ChestRewardAnim";
    static constexpr float kStartSeconds = 0.67f, kIdleSeconds = 0.5f;
    engine::Handle<engine::SkeletalFigure> figure;
    engine::Handle<engine::ui::Image> body, lid;
    engine::Handle<engine::GameObject> glow;

    ChestKind kind = ChestKind::Rush;
    int rank = 0;
    std::vector<int> milestones{1, 2, 3, 10, 20};
    int band = -1;  // ladder chests: set by the caller; ranks: from the milestones
    std::string skin;
    bool opened = false;

    // Puts a chest above a reward popup's rows; it opens when it starts.
    static ChestRewardAnimController* Attach(RewardPanelController& popup, ChestKind kind, int rank,
                                             std::vector<int> milestones);
    // A ladder step's chest: the last step is the best band, the step before it the next.
    static ChestRewardAnimController* AttachLadder(RewardPanelController& popup, int step, int steps);
    void Start() override;

private:
    void ApplySkin();
    engine::Routine Open();
    bool started_ = false;
};

// A ranking end claim goes to the backend only after it is written down here.
void BeginRankingClaim(DataController& dc, const std::string& eventId, const std::string& reward, int top);
// The backend's yes: true when this answer books the reward (an answer already booked, or one
// for another event, books nothing). Clears the record; the caller credits and saves.
bool TakeRankingClaim(LiveopsData& data, const std::string& eventId);
// The backend's no: the claim is not paid and stays on offer.
void DropRankingClaim(DataController& dc);
// A claim left from an earlier run, read against the backend's finished events: still listed, it
// was never paid and is offered again; gone, the backend paid it before the game stopped, so it
// is credited now. True when it credited.
bool SettleRankingClaim(DataController& dc, const ILiveBackend::Finishes& finishes);

void RegisterEventChest();

}  // namespace game
