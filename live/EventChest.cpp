/*
 * Shows an opening chest inside a reward popup and keeps the saved record of a ranking claim that
 * is waiting for its answer. Attaching turns a rank or ladder step into a band; Start then turns
 * the band into a skin, reports it and runs the timed opening, so the band must be final before
 * Start. The claim functions share three saved fields, where an empty id means no claim is
 * pending. A claim is begun before the backend is asked, then taken, dropped or, after a restart,
 * settled against the finished events.
 */
#include "live/EventChest.h"

#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Tween.h"
#include "foundation/DataController.h"
#include "foundation/FirebaseServiceController.h"
#include "live/EventRush.h"
#include "live/LiveopsController.h"
#include "progression/RewardPanelController.h"

#include <algorithm>

namespace game {

using engine::GameObject;

namespace {
// The stand-in figure draws nothing: the chest's body and lid take its skin's colour.
struct SkinLook {
    const char* name;
    engine::Color body, lid;
};
// Order matters: the first four entries are indexed by band, and the fifth is the fallback look.
constexpr SkinLook kSkins[] = {
    {"red", {0.85f, 0.27f, 0.25f, 1}, {0.64f, 0.16f, 0.16f, 1}},
    {"green", {0.36f, 0.70f, 0.32f, 1}, {0.22f, 0.50f, 0.20f, 1}},
    {"blue", {0.27f, 0.55f, 0.85f, 1}, {0.16f, 0.36f, 0.64f, 1}},
    {"purple", {0.58f, 0.40f, 0.82f, 1}, {0.40f, 0.25f, 0.62f, 1}},
    {"wood", {0.68f, 0.48f, 0.28f, 1}, {0.50f, 0.33f, 0.18f, 1}},
};
constexpr float kLidOpenRise = 70, kLidOpenTurn = -25;
}  // namespace

// The milestones must be in ascending order, since the first match wins. With 1, 2, 3, 10, 20,
// rank 5 gives band 3 (purple), while rank 25 gives -1 (wood).
int ChestBandOf(int rank, const std::vector<int>& milestones) {
    if (rank <= 0) return -1;
    for (size_t i = 0; i < milestones.size(); ++i)
        if (milestones[i] >= rank) return static_cast<int>(i);
    return -1;
}

std::string ChestSkinOf(int band) { return band >= 0 && band < 4 ? kSkins[band].name : "wood"; }

ChestRewardAnimController* ChestRewardAnimController::Attach(RewardPanelController& popup, ChestKind kind, int rank,
                                                             std::vector<int> milestones) {
    if (!engine::Templates::Exists(kTemplate)) return nullptr;
    // Above the popup's rows, inside its animated body so it comes and goes with it.
    GameObject* host = popup.animator ? &popup.animator->gameObject() : &popup.gameObject();
    GameObject* go = engine::Templates::Instantiate(kTemplate, host);
    auto* chest = go ? go->GetComponent<ChestRewardAnimController>() : nullptr;
    if (!chest) return nullptr;
    chest->kind = kind;
    chest->rank = rank;
    // Ladder chests pass an empty list too, so they also get these defaults.
    if (milestones.empty()) milestones = {1, 2, 3, 10, 20};
    chest->milestones = std::move(milestones);
    chest->band = ChestBandOf(rank, chest->milestones);
    return chest;
}

ChestRewardAnimController* ChestRewardAnimController::AttachLadder(RewardPanelController& popup, int step, int steps) {
    auto* chest = Attach(popup, ChestKind::Ladder, 0, {});
    // Replaces the -1 that rank 0 produced. With five steps, step 4 gives band 0 (red) and step 0
    // gives band 4 (wood); a step past the end is held at 0.
    if (chest) chest->band = std::max(steps - 1 - step, 0);
    return chest;
}

void ChestRewardAnimController::Start() {
    // A second call would report the claim again and replay the opening.
    if (started_) return;
    started_ = true;
    skin = ChestSkinOf(band);
    // Only a rank inside a band is reported; a ladder step has its own report.
    if (band >= 0 && kind != ChestKind::Ladder) {
        const std::string status = "reward_threshold_" + std::to_string(rank);
        if (kind == ChestKind::Ranking) FirebaseServiceController::TrackingEventRanking(status);
        else FirebaseServiceController::TrackingEventRush(status);
    }
    ApplySkin();
    StartRoutine(Open());
}

void ChestRewardAnimController::ApplySkin() {
    const auto* look = std::find_if(std::begin(kSkins), std::end(kSkins), [&](const SkinLook& s) { return skin == s.name; });
    // An unknown skin name still gets a body and lid colour, that of wood.
    if (look == std::end(kSkins)) look = &kSkins[4];
    if (auto* f = figure.Get()) f->SetSkin(skin);
    if (auto* b = body.Get()) b->color = look->body;
    if (auto* l = lid.Get()) {
        l->color = look->lid;
        // The set-up pose: closed.
        l->gameObject().transform.localRotation = 0;
    }
    if (auto* g = glow.Get()) g->SetActive(false);
}

// Each handle is looked up again after a wait, because its object may have gone in the meantime.
engine::Routine ChestRewardAnimController::Open() {
    if (auto* f = figure.Get()) f->SetAnimation(0, "start", false);
    co_await engine::WaitSeconds(kStartSeconds);
    if (auto* f = figure.Get()) f->SetAnimation(0, "start_idle", false);
    co_await engine::WaitSeconds(kIdleSeconds);
    if (auto* f = figure.Get()) f->SetAnimation(0, "open", false);
    if (auto* l = lid.Get()) {
        GameObject* go = &l->gameObject();
        // The lid rises over a quarter of a second from wherever it stands, but its turn is
        // applied at once.
        engine::Tweens::Play(engine::Tweens::LocalMoveY(go, go->transform.localPosition.y + kLidOpenRise, 0.25));
        go->transform.localRotation = kLidOpenTurn;
    }
    if (auto* g = glow.Get()) g->SetActive(true);
    opened = true;
}

// ---- The ranking claim's record ----

void BeginRankingClaim(DataController& dc, const std::string& eventId, const std::string& reward, int top) {
    auto& data = dc.LiveopsData();
    data.RankingClaimId = eventId;
    data.RankingClaimReward = reward;
    data.RankingClaimTop = top;
    dc.SaveData(false);
}

bool TakeRankingClaim(LiveopsData& data, const std::string& eventId) {
    // A repeated answer finds the id already cleared and stops here, so one claim cannot be booked
    // twice.
    if (eventId.empty() || data.RankingClaimId != eventId) return false;
    data.RankingClaimId.clear();
    data.RankingClaimReward.clear();
    data.RankingClaimTop = 0;
    return true;
}

void DropRankingClaim(DataController& dc) {
    auto& data = dc.LiveopsData();
    if (data.RankingClaimId.empty()) return;
    TakeRankingClaim(data, data.RankingClaimId);
    dc.SaveData(false);
}

bool SettleRankingClaim(DataController& dc, const ILiveBackend::Finishes& finishes) {
    auto& data = dc.LiveopsData();
    if (data.RankingClaimId.empty()) return false;
    // A copy, because taking the claim empties the stored id while the log lines still need it.
    const std::string id = data.RankingClaimId;
    const bool listed = std::any_of(finishes.begin(), finishes.end(), [&](const vorn::EventFinishedData& f) { return f.id == id; });
    // Must be parsed before the record is cleared, which erases the reward text.
    const auto rewards = ParseRewardObject(data.RankingClaimReward);
    // Cleared before the grant, so a save made during the grant could not leave the claim open to
    // be credited again.
    TakeRankingClaim(data, id);
    if (listed) {
        engine::Log().info("ranking claim {} was not taken by the backend; it is offered again", id);
        dc.SaveData(false);
        return false;
    }
    engine::Log().info("ranking claim {} was taken by the backend before the game stopped; crediting it now", id);
    if (!rewards.empty()) LiveopsController::GrantEventRewards(rewards, EventRewardSource::Ranking);
    dc.SaveData(false);
    // False also when the recorded reward held nothing to grant, though the record is gone by
    // then.
    return !rewards.empty();
}

void RegisterEventChest() {
    using C = ChestRewardAnimController;
    engine::Templates::Register<C>("ChestRewardAnimController")
        .Field("figure", &C::figure)
        .Field("body", &C::body)
        .Field("lid", &C::lid)
        .Field("glow", &C::glow);
}

}  // namespace game
