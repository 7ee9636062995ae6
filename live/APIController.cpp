/*
 * Connects the game's saved state with the live backend: session start, event fetches,
 * leaderboard, scores, profile, pictures and gift codes. Init arms a wait that Tick ends once the
 * backend is logged in; OnSession then sends what was queued and asks for the events. An active
 * event leads to a leaderboard request, whose answer OnBoard turns into the running board that
 * PostScore later re-ranks locally. Points and the event's end live in the saved LiveopsData,
 * while the board and the event are kept in memory, so the two sides are reconciled whenever a
 * board arrives.
 */
#include "live/APIController.h"
#include "live/EventChest.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/DataController.h"
#include "live/LiveopsController.h"
#include "live/PushNotificationController.h"
#include "live/AccountControllers.h"
#include "live/AvatarLoader.h"
#include "platform/FacebookSession.h"
#include "platform/CloudServices.h"
#include "records/GameData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {

namespace {
// 730119 days of 86400 s.
constexpr double kTicksToStamp = 63082281600.0;  // seconds from 0001-01-01 to 2000-01-01
// 10957 days of 86400 s; added to an event stamp, it gives Unix seconds.
constexpr double kEpoch2000 = 946684800.0;       // seconds from 1970-01-01 to 2000-01-01

// Wraps a backend callback so that it does nothing once the controller is gone. The callback holds
// only a weak pointer to the controller's `alive_` flag, so a late answer neither keeps the flag
// alive nor touches a destroyed object.
template <class F>
auto Guarded(const std::shared_ptr<bool>& alive, F f) {
    return [weak = std::weak_ptr<bool>(alive), f = std::move(f)](const auto&... args) {
        if (weak.lock()) f(args...);
    };
}
}  // namespace

// The picture sent is the Facebook id only when the player chose that picture and an id exists;
// otherwise it is the saved built-in avatar. The body must read the member `facebookId`, because
// the parameter has been moved from by then.
UpdateProfileRequest::UpdateProfileRequest(std::string playerName, std::string fbId, const DataController& dc)
    : name(std::move(playerName)), facebookId(std::move(fbId)) {
    avatar = dc.UseFBAvatar() && !facebookId.empty() ? facebookId : dc.PlayerAvatar();
}

namespace {
// The controller constructed last; not owned here.
APIController* g_current = nullptr;

// Runs the facade's session wait once per frame, for the whole run, and hands over the cloud
// services' answers (a sign-in is three of them in a row: the panel shows it within frames).
class LivePump final : public engine::Component {
public:
    // Looks the controller up every frame instead of keeping a pointer, because this component
    // survives scene changes and may outlive it. The cloud answers are polled even when there is
    // no controller.
    void Update() override {
        if (auto* api = APIController::Current()) api->Tick();
        platform::CloudServices::Instance().Poll();
    }
};
}  // namespace

APIController* APIController::Current() { return g_current; }

// Makes this controller the current one and subscribes to the backend's configuration. Only
// environment 1 may shift the day through "CheatDay"; a missing, non-integer or out-of-range value
// leaves the earlier shift as it was.
APIController::APIController(std::unique_ptr<ILiveBackend> backend, std::function<double()> gameTime,
                             std::function<double()> deviceUtc)
    : backend_(std::move(backend)), gameTime_(std::move(gameTime)), deviceUtc_(std::move(deviceUtc)) {
    g_current = this;
    backend_->OnConfig(Guarded(alive_, [this](int env, const std::string& data) {
        engine::Log().info("Environment: {}", env == 1 ? "Development" : "Production");
        if (env != 1) return;
        try {
            const auto j = nlohmann::json::parse(data);
            if (!j.is_object() || !j.contains("CheatDay") || !j["CheatDay"].is_number_integer()) return;
            const auto day = j["CheatDay"].get<int64_t>();
            // A shift of more than a year is no test of a week.
            if (day < -366 || day > 366) return;
            CheatDay = static_cast<int>(day);
        } catch (const std::exception&) {
            return;  // an unreadable data text is ignored
        }
        // A shift of 0 is stored but needs no call, as it moves nothing.
        if (CheatDay != 0)
            if (auto* live = LiveopsController::Current()) live->CheatDay();
    }));
}

APIController::~APIController() {
    // If a newer controller has already taken over, destroying the older one must not clear it.
    if (g_current == this) g_current = nullptr;
}

// Gives the whole seconds to add to the device clock to get server time. A device that runs 1 to
// 599 s ahead counts as exact: server 1000 and device 1300 give -300, which becomes 0, while
// device 1600 gives -600, which is kept. A device that runs behind is corrected from the first
// second.
int64_t APIController::OffsetRule(double serverSeconds, double deviceSeconds) {
    const double diff = std::trunc(serverSeconds - deviceSeconds);
    // Tested before the cast, because converting NaN or a value outside the range of int64_t is
    // undefined behaviour.
    if (!std::isfinite(diff) || std::fabs(diff) > 9.0e15) return 0;
    const auto d = static_cast<int64_t>(diff);
    return d >= -599 && d <= -1 ? 0 : d;
}

// Ticks are 100 ns steps counted from 0001-01-01, hence the division by 1e7; the result is in
// seconds since 2000-01-01. 630822816000000000 ticks give 0, and 864000000000 more, one day, give
// 86400.
double APIController::StampOfTicks(int64_t ticks) { return static_cast<double>(ticks) / 1e7 - kTicksToStamp; }

// All or nothing: text that is no JSON array, an empty or overlong list, or a single entry that is
// not an integer yields the default milestones, never a partly read list.
std::vector<int> APIController::ParseMilestones(const std::string& text) {
    try {
        const auto j = nlohmann::json::parse(text);
        if (!j.is_array() || j.empty() || j.size() > 100) return kDefaultMilestones;
        std::vector<int> out;
        for (const auto& v : j) {
            if (!v.is_number_integer()) return kDefaultMilestones;
            out.push_back(v.get<int>());
        }
        return out;
    } catch (const std::exception&) {
        return kDefaultMilestones;
    }
}

// Needs the data controller loaded if a new player is to get a random avatar. It may run again:
// the avatars, the pump and the social start are each guarded against doubling, while the wait for
// the session is armed anew.
void APIController::Init() {
    if (auto* dc = DataController::Instance(); dc && dc->PlayerAvatar().empty())
        dc->SetPlayerAvatar(std::to_string(engine::Random::Instance().Range(0, kBuiltInAvatars)));
    HasEventRanking = true;
    HasEventRush = true;
    // Far in the past, so that the start of the game clock is not taken for a recent fetch.
    eventTimeStamp = -100000;
    for (int i = 0; i < kBuiltInAvatars; ++i) {
        const std::string id = std::to_string(i);
        if (std::none_of(ListAvatar.begin(), ListAvatar.end(), [&](const IDSprite& a) { return a.ID == id; }))
            ListAvatar.push_back({id, "avatar_" + id});
    }
    waitingForSession_ = true;
    if (engine::Engine::Exists() && !pumpStarted_) {
        pumpStarted_ = true;
        // The pump's object must outlive scene loads, or nothing would call Tick and the cloud
        // answers would stop coming.
        engine::GameObject* go = engine::GameObject::Create("LiveServices");
        go->AddComponent<LivePump>();
        engine::Engine::Get().DontDestroyOnLoad(go);
    }
    // The notification schedule is renewed once per run, from the data load on.
    if (auto* push = PushNotificationController::Current()) push->Start();
    // The social SDK starts once per run, from the data load on (the persistent folder is set then).
    if (!socialStarted_) {
        socialStarted_ = true;
        FacebookController::Instance().Register();
    }
    FacebookController::Instance().InitAvatar();
    // When a session already exists its work starts now and not a frame later.
    Tick();
}

// Fires once per Init. The flag is cleared before OnSession runs, so a call to Tick from within it
// cannot start the work twice.
void APIController::Tick() {
    if (!waitingForSession_ || !backend_->IsLoggedIn()) return;
    waitingForSession_ = false;
    OnSession();
}

void APIController::OnSession() {
    // The device clock is read when the answer arrives, so the time the request took does not
    // count as clock difference.
    backend_->GetUtcTime(Guarded(alive_, [this](double server) { DiffTime = OffsetRule(server, deviceUtc_()); }));
    // 0 means no level is waiting.
    if (levelTracking > 0) {
        TrackingLevel(levelTracking);
        levelTracking = 0;
    }
    // The queue is emptied before it is replayed, because TrackTask appends to the same list if
    // the session is lost meanwhile, which would invalidate the loop over it.
    const auto queued = std::move(listTaskTracking);
    listTaskTracking.clear();
    for (const auto& t : queued) TrackTask(t.Task, t.Status);
    // Forced, so a fetch made shortly before does not hold this one back; the level limit still
    // applies.
    GetListEventRanking(true);
}

// The last four texts are ignored, and the funnel's name goes to the backend as the third
// argument.
void APIController::FunnelLog(const std::string& funnelName, int priority, const std::string&, const std::string&,
                              const std::string&, const std::string&) {
    engine::Log().debug("Funnel log {}", priority);
    backend_->FunnelLog("Tutotial", priority, funnelName);
}

// Sends the status with the player's level, or "0" without a data controller. Errors are logged
// and go no further, so tracking cannot interrupt the game action that caused it.
void APIController::TrackTask(const std::string& task, TaskQuestStatus status) {
    try {
        if (!backend_->IsLoggedIn()) {
            // The session routine sends these once there is a session; a bounded queue keeps a
            // long offline run from growing without limit.
            if (listTaskTracking.size() < 1000) listTaskTracking.push_back({task, status});
            return;
        }
        const auto* dc = DataController::Instance();
        backend_->TaskQuestLog(std::to_string(dc ? dc->Level() : 0), task, status);
    } catch (const std::exception& e) {
        engine::Log().error("track task error {}", e.what());
    }
}

// Offline, only the latest level is remembered, unlike tasks, which are queued one by one.
void APIController::TrackingLevel(int level) {
    if (!backend_->IsLoggedIn()) {
        levelTracking = level;
        return;
    }
    backend_->LevelLogStart(std::to_string(level));
}

// Asks for active and finished events, from level 6 on. Without `force` it does nothing until more
// than kFetchInterval has passed since the last request.
void APIController::GetListEventRanking(bool force) {
    auto* dc = DataController::Instance();
    if (!dc || dc->Level() <= 5) return;
    const double now = gameTime_();
    if (!force && now - eventTimeStamp <= kFetchInterval) return;
    // Stamped when asking and not when answered, so a request that fails also waits out the
    // interval.
    eventTimeStamp = now;
    ++eventFetches_;
    backend_->GetActiveEvents(static_cast<double>(dc->GetGameData().DoneTasks.size()),
                              Guarded(alive_, [this](const ILiveBackend::Events& e) { OnActiveEvents(e); }));
    backend_->GetFinishEvents(Guarded(alive_, [this](const ILiveBackend::Finishes& f) { OnFinishEvents(f); }));
}

// Takes over the first active event and ignores the others. With no event, the saved event state
// is reset and both event flags go off.
void APIController::OnActiveEvents(const ILiveBackend::Events& events) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    if (events.empty()) {
        ResetEventRanking();
        HasEventRanking = false;
        HasEventRush = false;
        AfterEventChange();
        return;
    }
    const auto& event = events.front();
    LBEndTime = StampOfTicks(event.endTime);
    auto& live = dc->LiveopsData();
    // A later end than the saved one means a new event, so the old points are cleared first. The
    // new end has to be stored after the reset, which sets it to 0. The same event fetched again
    // has an equal end and keeps its points.
    if (LBEndTime > live.LBEndTime) {
        ResetEventRanking();
        dc->LiveopsData().LBEndTime = LBEndTime;
    }
    scoreType_ = event.scoreType;
    EventRunningData = event;
    // An event without a milestone text leaves the current list in place.
    if (!event.milestones.empty()) LBRunningMileStones = ParseMilestones(event.milestones);
    const int level = dc->Level();
    const bool preload = dc->CanPreLoadRanking();
    const double utcNow = deviceUtc_();
    if (scoreType_ == kRankingScoreType) {
        // The ranking board is fetched from level 11, or from level 10 when preloading is allowed,
        // so it is ready when the player gets there.
        if (level >= 11 || (level == 10 && preload)) GetLeaderboardAndPostScore();
        if (LiveopsController::Current()) LiveopsController::Current()->SetServerWindow(true, utcNow, LBEndTime + kEpoch2000);
        HasEventRush = false;
        HasEventRanking = true;
    } else {
        // Any other score type is treated as a rush, with the same rule one step lower: level 7,
        // or 6 with preload.
        if (level >= 7 || (level == 6 && preload)) GetLeaderboardAndPostScore();
        if (LiveopsController::Current()) LiveopsController::Current()->SetServerWindow(false, utcNow, LBEndTime + kEpoch2000);
        HasEventRanking = false;
        HasEventRush = true;
    }
    AfterEventChange();
}

void APIController::AfterEventChange() {
    if (LiveopsController::Current()) LiveopsController::Current()->CheckEvent();
}

void APIController::OnFinishEvents(const ILiveBackend::Finishes& finishes) {
    // Runs for an empty list too, since a pending claim may have to be settled by the event's
    // absence, but not while a claim is under way.
    if (auto* dc = DataController::Instance(); dc && !rankingClaimInFlight) SettleRankingClaim(*dc, finishes);
    if (finishes.empty()) return;
    EventFinishData = finishes.front();
    for (const auto& p : EventFinishData->topPlayerDatas) LoadProfilePicture(p.avatar);
}

// Fetches another player's picture and adds it to ListAvatar under the social id, where GetAvatar
// finds it. Until then that id shows the default picture.
void APIController::LoadProfilePicture(const std::string& facebookId) {
    // Built-in avatars, none, and anything that is no social id are not fetched.
    if (facebookId.size() <= 2 || facebookId == "default" || facebookId.size() > 64) return;
    if (std::any_of(ListAvatar.begin(), ListAvatar.end(), [&](const IDSprite& a) { return a.ID == facebookId; })) return;
    // One request per id at a time, and a bounded number under way.
    if (std::find(picturesAsked_.begin(), picturesAsked_.end(), facebookId) != picturesAsked_.end() || picturesAsked_.size() >= 16) return;
    std::string segment;  // the id as one percent-encoded path segment
    // Encoding keeps an id from adding path parts or query members to the address: "a/b" becomes
    // "a%2Fb".
    for (unsigned char c : facebookId) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') segment += static_cast<char>(c);
        else segment += fmt::format("%{:02X}", c);
    }
    // Noted before the download starts, so that even an immediate answer finds the entry to
    // remove.
    picturesAsked_.push_back(facebookId);
    const std::string url =
        platform::CloudServices::Instance().Origin() + "/social/facebook/" + segment + "/picture?type=square&width=100&height=100";
    platform::FacebookSession::Instance().DownloadPicture(
        url, AvatarLoader::kMaxPictureBytes, Guarded(alive_, [this, facebookId](const std::string& error, const std::string& bytes) {
            // Removed on failure as well, which frees the slot and lets a later board ask again.
            std::erase(picturesAsked_, facebookId);
            if (!error.empty()) return;  // a failed request adds nothing
            const std::string sprite = AvatarLoader::Instance().AddOtherPicture(bytes);
            if (!sprite.empty()) ListAvatar.push_back({facebookId, sprite});
        }));
}

// Clears the saved points, place and tutorial marks of an event that ended or was replaced. An end
// time of 0 makes the next active event count as new.
void APIController::ResetEventRanking() {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& live = dc->LiveopsData();
    live.LBEndTime = 0;
    live.LBPoint = 0;
    live.LBTop = 0;
    live.IsShowLBTut = false;
    live.IsShowRushTut = false;
    live.IsEndRush = false;
    // The event's tokens left anywhere become coins.
    dc->OnEndEventRanking(true);
}

// Sends the saved points and gets the board back in one request; OnBoard handles the answer.
void APIController::GetLeaderboardAndPostScore() {
    auto* dc = DataController::Instance();
    if (!EventRunningData || !dc) return;
    backend_->UpdateScoreAndGetLeaderboard(EventRunningData->id, dc->LiveopsData().LBPoint,
                                           Guarded(alive_, [this](const ILiveBackend::Rows& rows) { OnBoard(rows); }));
}

// Builds the running board from the server's rows, whose order gives the ranks, then brings name,
// avatar and score into line between the save and the server.
void APIController::OnBoard(const ILiveBackend::Rows& rows) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    LeaderboardData board;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const int rank = static_cast<int>(i) + 1;
        board.userDatas.push_back({r.userId, r.userName, r.avatar, r.score, rank, GetReward(rank)});
        // Several rows claiming to be ours: the first counts (a name cannot fake a row for us).
        if (r.isSelf && !board.hasOwnRow) {
            board.hasOwnRow = true;
            board.username = r.userName;
            board.avatar = r.avatar;
            board.score = r.score;
            board.top = rank;
            board.reward = GetReward(rank);
        }
    }
    // Without a row of our own the player is shown in last place; on an empty board this stays 0.
    if (board.top == 0) board.top = static_cast<int>(rows.size());
    for (const auto& r : rows) LoadProfilePicture(r.avatar);
    LeaderboardRunningData = std::move(board);
    isLoadedLBData_ = true;
    AfterEventChange();

    auto& lb = *LeaderboardRunningData;
    const std::string saved = dc->PlayerName();
    // Built before the name may be filled in below. If no name is saved, the request carries none
    // and UpdateProfile leaves it out, so the server's name stays.
    const UpdateProfileRequest request(saved, dc->FacebookID(), *dc);
    // A player without a saved name takes the server's; otherwise the saved name wins and is sent
    // when the two differ.
    if (saved.empty() && !lb.username.empty()) {
        dc->SetPlayerName(SafeName(lb.username));
        dc->SaveData(false);
    } else if (!saved.empty() && saved != lb.username) {
        lb.username = saved;
        UpdateProfile(request);
    }
    // The social id is used as avatar only while logged in, chosen by the player and known; in all
    // other cases the built-in avatar is compared and sent.
    const bool social = Service<IAccount>::Get().IsLoggedInFacebook() && dc->UseFBAvatar() && !dc->FacebookID().empty();
    if (social) {
        if (lb.avatar != dc->FacebookID()) {
            lb.avatar = dc->FacebookID();
            UpdateProfile(request);
        }
    } else if (lb.avatar != dc->PlayerAvatar() || lb.avatar == "default") {
        lb.avatar = dc->PlayerAvatar();
        UpdateProfile(request);
    }
    auto& live = dc->LiveopsData();
    if (live.LBTop == 0) live.LBTop = static_cast<int>(rows.size());
    // The server is behind the save, for instance 300 against 450, so the saved total is sent
    // again with nothing added.
    if (lb.score < live.LBPoint && live.LBPoint > 0) PostScore(0);
}

// Adds `delta` to the saved points, moves the player's row on the local board and reports the
// score. The points are saved even when there is no event or board, in which case nothing is sent.
void APIController::PostScore(int delta) {
    auto* dc = DataController::Instance();
    if (!dc) return;
    auto& live = dc->LiveopsData();
    // The higher of save and server is the base: saved 100, server 150 and a delta of 20 give 170.
    if (LeaderboardRunningData && live.LBPoint < LeaderboardRunningData->score) live.LBPoint = LeaderboardRunningData->score;
    // A bounded total: no delta can wrap the saved score.
    const int64_t total = std::clamp<int64_t>(static_cast<int64_t>(live.LBPoint) + delta, 0, 1'000'000'000);
    live.LBPoint = static_cast<int>(total);
    dc->SaveData(false);
    if (!EventRunningData || EventRunningData->id.empty() || !LeaderboardRunningData || LeaderboardRunningData->userDatas.empty())
        return;
    auto& lb = *LeaderboardRunningData;
    auto& rows = lb.userDatas;
    const int m = static_cast<int>(rows.size());
    // Without a row of our own, re-ranking would write our score over another player's row.
    if (lb.hasOwnRow && lb.top >= 1 && lb.top <= m) {
        // p is the player's old index and q the new one. With scores 90, 70, 50 and the last row
        // rising to 75, q stops at 1: the 70 moves down and the player takes place 2. Because of
        // `<=`, the player goes above equal scores.
        const int p = lb.top - 1;
        rows[p].score = live.LBPoint;
        lb.score = live.LBPoint;
        int q = p;
        while (q > 0 && rows[q - 1].score <= live.LBPoint) --q;
        // Goes from the bottom up so that each row is read before it is overwritten. Rewards are
        // not moved, because they belong to the place and not to the player.
        for (int i = p; i > q; --i) {
            rows[i].userId = rows[i - 1].userId;
            rows[i].username = rows[i - 1].username;
            rows[i].avatar = rows[i - 1].avatar;
            rows[i].score = rows[i - 1].score;
        }
        rows[q].username = lb.username;
        rows[q].avatar = lb.avatar;
        rows[q].score = lb.score;
        lb.top = q + 1;
        lb.reward = rows[q].reward;
    }
    // The rush score is capped by rank, but never below the target the player has reached.
    auto* liveops = LiveopsController::Current();
    // The value follows from the place: place 1 gives 1980 and place 10 gives 1800, or kRushTarget
    // where that is higher.
    if (liveops && liveops->IsInRushEvent() && live.LBPoint >= kRushTarget)
        live.LBPoint = std::max(kRushTarget, 2000 - 20 * lb.top);
    backend_->UpdateScore(EventRunningData->id, live.LBPoint);
}

// Both ends of a band are included, and the first band that fits wins. Empty without an event or
// outside every band.
std::string APIController::GetReward(int top) const {
    if (!EventRunningData) return {};
    for (const auto& band : EventRunningData->rewards)
        if (band.fromTop <= top && top <= band.toTop) return band.reward;
    return {};
}

// Gives the 1-based position of the first milestone that is not below `top`, which relies on an
// ascending list. With 1, 3, 10, place 2 gives 2, and place 50 gives 3, the same as the last band.
int APIController::GetRewardIndex(int top) const {
    for (size_t i = 0; i < LBRunningMileStones.size(); ++i)
        if (LBRunningMileStones[i] >= top) return static_cast<int>(i) + 1;
    return static_cast<int>(LBRunningMileStones.size());
}

// Looks for an exact id first. An unknown id of one or two digits is wrapped into the built-in
// range, so a number beyond our set still shows a picture; two digits cannot overflow stoi.
std::string APIController::GetAvatar(const std::string& id) const {
    if (id.empty()) return sprDefault;
    for (const auto& a : ListAvatar)
        if (a.ID == id) return a.Sprite;
    if (id.size() <= 2 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::string wrapped = std::to_string(std::stoi(id) % kBuiltInAvatars);
        for (const auto& a : ListAvatar)
            if (a.ID == wrapped) return a.Sprite;
    }
    return sprDefault;
}

// The player's own social picture is used only once it has been loaded; until then the saved
// avatar stands in.
std::string APIController::GetPlayerAvatar() const {
    const auto* dc = DataController::Instance();
    if (!dc) return sprDefault;
    if (dc->UseFBAvatar() && !fbAvatar.empty()) return fbAvatar;
    return GetAvatar(dc->PlayerAvatar());
}

// Drops '|' and control characters and limits the length, which is counted in bytes. Continuation
// bytes still pass at the limit to complete the last character, so a valid UTF-8 name may end up
// to three bytes over it.
std::string APIController::SafeName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c == '|' || c < 0x20 || c == 0x7f) continue;
        // Cut on a character boundary: never in the middle of a UTF-8 sequence.
        if (out.size() >= kMaxNameLength && (c & 0xC0) != 0x80) break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Sends only the properties that have a value, so an empty one never erases what the server holds.
// The numbers are the property keys: 0 name, 1 avatar, 2 Facebook id.
void APIController::UpdateProfile(const UpdateProfileRequest& request) {
    std::vector<ProfileProperty> list;
    const std::string name = SafeName(request.name);
    if (!name.empty()) list.push_back({0, name});
    if (!request.avatar.empty()) list.push_back({1, request.avatar});
    if (!request.facebookId.empty()) list.push_back({2, request.facebookId});
    backend_->SetUserProperties(list);
}

void APIController::ReLogIn() { backend_->ReLogIn(environment); }

void APIController::RedeemGiftCode(const std::string& code, std::function<void(const Pack&)> onSuccess,
                                   std::function<void(const std::string&)> onError) {
    // These callbacks are not wrapped in Guarded because they hold copies of the caller's
    // functions and nothing of the controller.
    backend_->RedeemGiftCode(
        code,
        [onSuccess, onError](const std::string& text) {
            Pack pack;
            try {
                pack = FromJsonText<Pack>(text, "gift code");
            } catch (const std::exception& e) {
                // An unreadable pack is a failure the panel shows, not a wait that never ends.
                engine::Log().error("gift code answer is not a pack: {}", e.what());
                if (onError) onError("Server error!");
                return;
            }
            engine::Log().info("GiftCode String: \n{}", text);
            // Has its own try, so that an error in the caller's handling is only logged. Calling
            // onError here would report a failed code after the pack had already been handed over.
            try {
                if (onSuccess) onSuccess(pack);
            } catch (const std::exception& e) {
                engine::Log().error("gift code pack handling failed: {}", e.what());
            }
        },
        [onError](const std::string& error) {
            engine::Log().error("{}", error);
            if (onError) onError(error);
        });
}

}  // namespace game
