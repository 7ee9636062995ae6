/*
 * Declares the records and static clients through which a game talks to the ranking, leaderboard,
 * mail and gift code endpoints. Records that cross the wire list their JSON keys in JsonFieldList.
 * Where an answer packs several values into one text, a raw record holds that text and a FromRaw
 * or FromRow function splits it into a typed one, so game code sees only the typed side. The
 * client classes hold no state; results arrive later through callbacks.
 */
#pragma once
// The backend's ranking events (type 1, the game's; type 2, opened by a trigger point), its
// seasonal, global and country leaderboards, the player's mail box and gift codes. Static clients
// over the main-thread request pipeline; every request needs a session token. Main thread only.
#include "sdk/VornJson.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

using ErrorAction = std::function<void(int64_t code, const std::string& error)>;

// One player row "userId|userName|avatar|score[|anything]"; a fifth field marks the player's own.
struct UserData {
    std::string userId, userName, avatar;
    // 0 also stands for a score that did not parse or does not fit an int.
    int score = 0;
    // Decided by the number of fields alone, so even an empty fifth field sets it. LeaderboardItem
    // uses a different rule.
    bool isSelf = false;
    // Throws DecodeError for a row of fewer than four fields (its message quotes nothing of it).
    static UserData FromRow(const std::string& row);
};

// A reward band "from|to" (ranks, both included).
struct RewardTopRawData {
    // topRange is still packed; RewardTopData::FromRaw splits it, while reward is passed on as it
    // came.
    std::string topRange, reward;
    // Found by the compiler through the type of the pointer, which is otherwise unused. The quoted
    // names are the JSON keys, so a member can be renamed freely as long as its text stays.
    friend constexpr auto JsonFieldList(const RewardTopRawData*) {
        return std::make_tuple(Field("topRange", &RewardTopRawData::topRange), Field("reward", &RewardTopRawData::reward));
    }
};
struct RewardTopData {
    // A bound that is not a number becomes 0 and does not reject the band. Nothing checks that
    // fromTop is at most toTop.
    int fromTop = 0, toTop = 0;
    std::string reward;
    // Throws std::runtime_error for a band without a second field.
    static RewardTopData FromRaw(const RewardTopRawData& raw);
};

// A finished event as received, with its players still as packed rows in the form that
// UserData::FromRow reads.
struct EventFinishedRawData {
    std::string id;
    int top = 0;
    std::string reward, milestones;
    std::vector<std::string> topPlayerRawDatas;
    friend constexpr auto JsonFieldList(const EventFinishedRawData*) {
        using T = EventFinishedRawData;
        return std::make_tuple(Field("id", &T::id), Field("top", &T::top), Field("reward", &T::reward),
                               Field("milestones", &T::milestones), Field("topPlayerRawDatas", &T::topPlayerRawDatas));
    }
};
// The same event with its player rows split, in the order received.
struct EventFinishedData {
    std::string id;
    int top = 0;
    std::string reward, milestones;
    std::vector<UserData> topPlayerDatas;
    // Throws when any player row is too short, so a result holds either all its rows or does not
    // exist.
    static EventFinishedData FromRaw(const EventFinishedRawData& raw);
};

// The JSON body of a throttled score post, written by SendThrottledScore for both ranking types.
struct EventScoreUpdateData {
    std::string eventId;
    int score = 0;
    friend constexpr auto JsonFieldList(const EventScoreUpdateData*) {
        return std::make_tuple(Field("eventId", &EventScoreUpdateData::eventId), Field("score", &EventScoreUpdateData::score));
    }
};

// A list answer: the text must hold a JSON array, each element a T (throws otherwise).
template <FlatRecord T>
std::vector<T> ReadList(const std::string& text) {
    const Json list = ParseBounded(text);  // the empty text throws too
    // Checked here so that an object or a single value is refused with a clear message before the
    // records are read.
    if (!list.is_array()) throw std::runtime_error("the answer is not a JSON array");
    // Takes the text again and not the parsed list, which above serves only for the check.
    return JsonHelper::ArrayFromJson<T>(text);
}

// Throttled score posts: at most one per DelayTimeSendScore seconds of game time, none in the first
// such stretch after the core starts; a dropped score is gone.
bool SendThrottledScore(const std::string& url, const std::string& eventId, int score);

// Client for the events whose requests all carry rankingType=1. Two ways lead to a new score: the
// throttled UpdateScore without any report, and UpdateScoreAndGetLeaderBoard, which sends at once
// and reports back.
class VornEventTimeline {
public:
    struct EventRawData {
        std::string id, scoreType;
        int eventType = 0;
        // Both times are handed on as the server sent them; they are neither converted nor
        // compared with a clock here, so any check for an expired event is up to the caller.
        int64_t endTime = 0, endClaimTime = 0;
        // Stays an unsplit text, also in EventData.
        std::string milestones;
        std::vector<RewardTopRawData> rewards;
        friend constexpr auto JsonFieldList(const EventRawData*) {
            using T = EventRawData;
            return std::make_tuple(Field("id", &T::id), Field("scoreType", &T::scoreType), Field("eventType", &T::eventType),
                                   Field("endTime", &T::endTime), Field("endClaimTime", &T::endClaimTime),
                                   Field("milestones", &T::milestones), Field("rewards", &T::rewards));
        }
    };
    // FromRaw fills this by position, so a change in the order of members has to be made there
    // too.
    struct EventData {
        std::string id, scoreType;
        int eventType = 0;
        int64_t endTime = 0, endClaimTime = 0;
        std::string milestones;
        std::vector<RewardTopData> rewards;
        static EventData FromRaw(const EventRawData& raw);
    };

    // The list is all or nothing: one event with a malformed reward band sends the whole answer to
    // errorCallback.
    static void GetActiveEventsData(double ratingPoint, std::function<void(const std::vector<EventData>&)> onComplete,
                                    ErrorAction errorCallback);
    static void GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete, ErrorAction errorCallback);
    // onComplete receives the rows in the order of the answer; nothing is sorted here.
    static void UpdateScoreAndGetLeaderBoard(const std::string& eventId, int score,
                                             std::function<void(const std::vector<UserData>&)> onComplete,
                                             ErrorAction errorCallback);
    // Fire and forget: a score that falls within the throttle interval is neither queued nor
    // reported, so a final score may need another call later.
    static void UpdateScore(const std::string& eventId, int score);
    // onSuccess runs only for the answer "1"; a refusal reaches errorCallback with code 200, so
    // that code does not mean success there.
    static void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, ErrorAction errorCallback);
};

// Client for the events whose requests all carry rankingType=2. It shares the score timer with
// VornEventTimeline.
class VornEventProgress {
public:
    struct EventRawData {
        // Unlike the type 1 record this one also has a triggerPoint and, further down, an
        // eventName.
        std::string id, scoreType, triggerPoint;
        int eventType = 0;
        int64_t endTime = 0, endClaimTime = 0;
        std::string milestones, eventName;
        std::vector<RewardTopRawData> rewards;
        friend constexpr auto JsonFieldList(const EventRawData*) {
            using T = EventRawData;
            return std::make_tuple(Field("id", &T::id), Field("scoreType", &T::scoreType),
                                   Field("triggerPoint", &T::triggerPoint), Field("eventType", &T::eventType),
                                   Field("endTime", &T::endTime), Field("endClaimTime", &T::endClaimTime),
                                   Field("milestones", &T::milestones), Field("eventName", &T::eventName),
                                   Field("rewards", &T::rewards));
        }
    };
    // Also filled by position in FromRaw, so both have to change together.
    struct EventData {
        std::string id, scoreType, triggerPoint;
        int eventType = 0;
        int64_t endTime = 0, endClaimTime = 0;
        std::string milestones, eventName;
        std::vector<RewardTopData> rewards;
        static EventData FromRaw(const EventRawData& raw);
    };

    // Yields at most one event. When the server has none, neither callback runs.
    static void GetEventData(const std::string& triggerPoint, std::function<void(const EventData&)> onEventExist,
                             ErrorAction errorCallback);
    static void GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete, ErrorAction errorCallback);
    static void UpdateScore(const std::string& eventId, int score);
    static void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, ErrorAction errorCallback);
};

// ---- Leaderboards ----

// One board row "countryCode|country|userId|userName|avatar|score[|self]"; a seventh field exactly
// "0" marks the player's own.
struct LeaderboardItem {
    std::string countryCode, country, userId, userName, avatar;
    // 64 bits wide, whereas the score of a UserData row is an int.
    int64_t score = 0;
    bool isSelf = false;
    // Throws std::runtime_error for a row of fewer than six fields.
    static LeaderboardItem FromRow(const std::string& row);
};

// The answer of a board request: single values from the object's own keys, and the rows from its
// "leaderboard" key.
struct LeaderboardInfo {
    std::string username, avatar;
    int64_t score = 0;
    int rank = 0;
    int limit = 0;
    // Empty when the answer has no such key; the order is the server's.
    std::vector<LeaderboardItem> leaderboard;
    // Throws for an empty answer, one that is not an object, a null board or a short row.
    static LeaderboardInfo FromAnswer(const std::string& text);
};

// Seasonal boards: the events are listed first, and an event's id then selects the board to read
// or to post to.
class VornLeaderboadSeason {
public:
    struct EventRawData {
        std::string id, scoreType;
        int eventType = 0;
        int64_t endTime = 0, endClaimTime = 0;
        std::vector<RewardTopRawData> rewards;
        friend constexpr auto JsonFieldList(const EventRawData*) {
            using T = EventRawData;
            return std::make_tuple(Field("id", &T::id), Field("scoreType", &T::scoreType), Field("eventType", &T::eventType),
                                   Field("endTime", &T::endTime), Field("endClaimTime", &T::endClaimTime),
                                   Field("rewards", &T::rewards));
        }
    };
    struct EventData {
        std::string id, scoreType;
        int eventType = 0;
        int64_t endTime = 0, endClaimTime = 0;
        std::vector<RewardTopData> rewards;
        static EventData FromRaw(const EventRawData& raw);
    };
    // The JSON body of UpdateScore.
    struct LeaderboardSeasonUpdateScoreRequest {
        std::string eventId;
        int64_t score = 0;
        friend constexpr auto JsonFieldList(const LeaderboardSeasonUpdateScoreRequest*) {
            using T = LeaderboardSeasonUpdateScoreRequest;
            return std::make_tuple(Field("eventId", &T::eventId), Field("score", &T::score));
        }
    };

    static void GetActiveEventsData(std::function<void(const std::vector<EventData>&)> onComplete, ErrorAction errorCallback);
    static void GetLeaderBoard(const std::string& eventId, std::function<void(const LeaderboardInfo&)> onComplete,
                               ErrorAction errorCallback);
    // Not throttled, unlike the UpdateScore of the event clients, so the caller decides how often
    // to post.
    static void UpdateScore(const std::string& eventId, int64_t score, std::function<void()> onComplete, ErrorAction errorCallback);
};

// The boards without an event: one score post, and two views that are read separately.
class VornLeaderboard {
public:
    struct LeaderboardUpdateScoreRequest {
        int64_t score = 0;
        friend constexpr auto JsonFieldList(const LeaderboardUpdateScoreRequest*) {
            return std::make_tuple(Field("score", &LeaderboardUpdateScoreRequest::score));
        }
    };
    static void GetLeaderBoardGlobal(std::function<void(const LeaderboardInfo&)> onComplete, ErrorAction errorCallback);
    static void GetLeaderBoardInCountry(std::function<void(const LeaderboardInfo&)> onComplete, ErrorAction errorCallback);
    static void UpdateScore(int64_t score, std::function<void()> onComplete, ErrorAction errorCallback);
};

// ---- Mail box ----

enum class MailContentType { Normal = 1, Reward = 2, OpenLink = 3, Input = 4 };

struct MailBoxItem {
    std::string id, title;
    // The enumerators start at 1, so the default is named; a zero would match none of them.
    MailContentType type = MailContentType::Normal;
    bool read = false;
    bool used = false;
    // Left as text; nothing here interprets it by mail type.
    std::string metaData;
    friend constexpr auto JsonFieldList(const MailBoxItem*) {
        using T = MailBoxItem;
        return std::make_tuple(Field("id", &T::id), Field("title", &T::title), Field("type", &T::type), Field("read", &T::read),
                               Field("used", &T::used), Field("metaData", &T::metaData));
    }
};

// The member names are spelled like the JSON keys, capitals included. Total is read from the
// answer and not summed up from the other four.
struct MailNumnberInfo {
    int Normal = 0, Reward = 0, OpenLink = 0, Input = 0, Total = 0;
    friend constexpr auto JsonFieldList(const MailNumnberInfo*) {
        using T = MailNumnberInfo;
        return std::make_tuple(Field("Normal", &T::Normal), Field("Reward", &T::Reward), Field("OpenLink", &T::OpenLink),
                               Field("Input", &T::Input), Field("Total", &T::Total));
    }
};

class VornMailBox {
public:
    static void GetMailCount(std::function<void(int64_t)> onComplete, ErrorAction errorCallback);
    static void GetMailNumber(std::function<void(const std::optional<MailNumnberInfo>&)> onComplete, ErrorAction errorCallback);
    // No value means that the answer could not be read; an empty list means that there are no
    // mails. Callers should test the optional before using it.
    static void GetMails(std::function<void(const std::optional<std::vector<MailBoxItem>>&)> onComplete, const std::string& lang,
                         ErrorAction errorCallback);
    // This call and the next two report success by the IsConfirmed rule, and anything else as code
    // 200 with an empty message.
    static void ReadMail(const std::string& mailId, std::function<void()> onSuccess, ErrorAction errorCallback);
    static void SubmitInput(const std::string& mailId, const std::string& inputValue, std::function<void()> onSuccess,
                            ErrorAction errorCallback);
    static void ActivatedTriggerPoint(const std::string& triggerPoint, std::function<void()> onSuccess, ErrorAction errorCallback);
    // The confirming calls' rule: a decimal 32-bit integer (blanks, a sign, leading zeros allowed) equal to 1.
    static bool IsConfirmed(const std::string& answer);
};

// ---- Gift codes ----

class ValidatorGiftCode {
public:
    struct GiftCodeData {
        std::string gift;
        int giftType = 1;
        // The text a fresh record starts with. RedeemGiftCode shows message to the player's side
        // only for a refusal.
        std::string message = "This giftcode out of quota";
        friend constexpr auto JsonFieldList(const GiftCodeData*) {
            return std::make_tuple(Field("gift", &GiftCodeData::gift), Field("giftType", &GiftCodeData::giftType),
                                   Field("message", &GiftCodeData::message));
        }
    };
    struct GiftCodeResult {
        // 1 means refused. The default 0 counts as success, as does any other value.
        int code = 0;
        GiftCodeData result;
        friend constexpr auto JsonFieldList(const GiftCodeResult*) {
            return std::make_tuple(Field("code", &GiftCodeResult::code), Field("result", &GiftCodeResult::result));
        }
    };
    // Both callbacks take a text: the gift on success, a message on failure. A blank code is
    // refused without a request.
    static void RedeemGiftCode(const std::string& giftCode, std::function<void(const std::string&)> successCallback,
                               std::function<void(const std::string&)> errorCallback);
};

}  // namespace vorn
