/*
 * Builds the backend requests for ranking events, leaderboards, mail and gift codes, and turns
 * their answers into typed records. A call that sends needs the core singleton, returns quietly
 * when there is none, and starts a routine on it. List and board answers go through ReceiveList,
 * which decodes them on a worker thread and delivers on the main thread; short answers are judged
 * in the request's own callback. The row and record decoders therefore work from their arguments
 * alone, and must stay that way. Throttled score posts share one timer, kept by the core.
 */
#include "sdk/VornRanking.h"

#include "engine/Log.h"
#include "sdk/VornCore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <future>

namespace vorn {

namespace {

// Keeps empty fields: "a||b" gives "a", "" and "b", and a separator at the end gives a last empty
// field. Even the empty text yields one empty field, so f[0] exists for every input, while further
// fields need a size check first.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// A whole field as a decimal number of the type; 0 when it does not parse.
template <class Int>
Int NumberOrZero(const std::string& field) {
    Int value = 0;
    // from_chars takes neither a leading blank nor a '+', and stops at the first character it
    // cannot use. "12" gives 12; "12x" ends early and a number too large for Int sets ec, so both
    // come out as 0. A caller cannot tell these from a real 0.
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size()) return 0;
    return value;
}

// Ranking, board and mail calls go to the game domain; the gift code call builds its URL on
// domainVorn instead.
std::string GameUrl(const std::string& pathAndQuery) { return DomainHelper::FormatUrl(DomainHelper::domainGame(), pathAndQuery); }

// A GET or POST for text with a session required; `onText` runs on success (its failures reach
// the error action as 500 through the pipeline).
void Send(VornCoreBase& core, RequestInfo request, std::function<void(const std::string&)> onText, ErrorAction errorCallback) {
    core.StartRoutine(core.SendRequest<std::string>(
        std::move(request),
        [onText](std::optional<std::string> text) {
            // An answer without a value is handed on as the empty text, so each onText has to cope
            // with "".
            if (onText) onText(text.value_or(""));
        },
        std::move(errorCallback), true));
}

// The claims and score posts that answer exactly "1".
void SendConfirmed(VornCoreBase& core, RequestInfo request, std::function<void()> onSuccess, ErrorAction errorCallback) {
    // errorCallback is copied into the answer's lambda as well as given to Send, because it has
    // two ways to run: the request fails, or it succeeds with some other text.
    Send(
        core, std::move(request),
        [onSuccess, errorCallback](const std::string& text) {
            // The comparison is exact, so "1" followed by a newline is not a confirmation here,
            // though VornMailBox::IsConfirmed would accept it.
            if (text == "1") {
                if (onSuccess) onSuccess();
            } else if (errorCallback) {
                // Code 200 with an empty message tells the caller that the request itself went
                // through but the server did not confirm.
                errorCallback(200, "");
            }
        },
        errorCallback);
}

// A list answer is read and turned into records on a worker, so a large ranking answer does not
// stall the frames; only the finished records reach the main thread, where `deliver` runs. A
// failure to read reaches the error action as 500, as the pipeline reports a failing action.
template <class Decode, class Deliver>
engine::Routine ReceiveList(VornCoreBase* core, RequestInfo request, Decode decode, Deliver deliver, ErrorAction errorCallback) {
    // Stays unset unless the success action ran. That separates a failed request from an empty
    // answer, which is stored as "" and goes on to the decoder.
    std::optional<std::string> text;
    // The lambda writes into this coroutine's own frame, which is suspended here while the request
    // runs. request and errorCallback are passed on without a move because the catch below needs
    // both again.
    co_await core->SendRequest<std::string>(
        request, [&text](std::optional<std::string> t) { text = std::move(t).value_or(""); }, errorCallback, true);
    // The request failed, and SendRequest was given errorCallback for that case; calling it here
    // as well would report one failure twice.
    if (!text) co_return;
    // The async policy is required: a deferred task never becomes ready under wait_for, so the
    // routine would wait forever. The worker owns its copy of decode and the moved body, and so
    // shares no data with the frame.
    auto decoding = std::async(std::launch::async, [decode, body = std::move(*text)] { return decode(body); });
    // A wait of zero seconds only polls, so the main thread is not held up between checks.
    auto ready = [&decoding] { return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    co_await engine::Until(ready);
    try {
        // get() rethrows here whatever decode threw on the worker, which brings the failure back
        // to the main thread.
        const auto records = decoding.get();
        // deliver runs inside the try, so an exception from the caller's own handler is logged and
        // reported like a decoding failure. errorCallback can therefore run after deliver has
        // begun.
        if (deliver) deliver(records);
    } catch (const std::exception& e) {
        core->LogException(e);
        VornCoreBase::InvokeErrorCallback(request, ErrorCode::ClientFailure, DescribeFailure(e), errorCallback);
    }
}

// Moves the request and the actions into the coroutine's parameters, which its frame owns, so
// nothing hangs on the caller's locals once this returns. The core travels as a plain pointer and
// has to outlive the routine.
template <class Decode, class Deliver>
void SendList(VornCoreBase& core, RequestInfo request, Decode decode, Deliver deliver, ErrorAction errorCallback) {
    core.StartRoutine(ReceiveList(&core, std::move(request), std::move(decode), std::move(deliver), std::move(errorCallback)));
}

// Raw is the shape of the JSON, Data the record with its packed texts split. It is all or nothing:
// one element that FromRaw rejects throws, and the whole list is lost.
template <class Raw, class Data>
std::vector<Data> ConvertList(const std::string& text) {
    std::vector<Data> out;
    for (const auto& raw : ReadList<Raw>(text)) out.push_back(Data::FromRaw(raw));
    return out;
}

// Keeps the order of the answer and does not check the bands for gaps or overlaps. One short band
// throws and takes the event that holds it along.
std::vector<RewardTopData> Bands(const std::vector<RewardTopRawData>& raw) {
    std::vector<RewardTopData> out;
    for (const auto& r : raw) out.push_back(RewardTopData::FromRaw(r));
    return out;
}

}  // namespace

// "u7|Ann|a.png|120" gives score 120 and isSelf false. With one more "|" at the end there are five
// fields and isSelf is true. An unreadable score becomes 0 and does not reject the row.
UserData UserData::FromRow(const std::string& row) {
    const auto f = Split(row, '|');
    if (f.size() < 4) throw DecodeError("a player row needs four fields");
    return UserData{f[0], f[1], f[2], NumberOrZero<int>(f[3]), f.size() > 4};
}

// "4|10" gives the ranks 4 to 10, "4" alone throws, and "4|x" gives 4 and 0. Fields after the
// second are ignored.
RewardTopData RewardTopData::FromRaw(const RewardTopRawData& raw) {
    const auto f = Split(raw.topRange, '|');
    if (f.size() < 2) throw DecodeError("a reward band needs two fields");
    return RewardTopData{NumberOrZero<int>(f[0]), NumberOrZero<int>(f[1]), raw.reward};
}

EventFinishedData EventFinishedData::FromRaw(const EventFinishedRawData& raw) {
    // The members are filled by position, so this list must follow their order in the header. The
    // player list starts empty and is filled below, row by row; a short row throws and discards
    // the event.
    EventFinishedData d{raw.id, raw.top, raw.reward, raw.milestones, {}};
    for (const auto& row : raw.topPlayerRawDatas) d.topPlayerDatas.push_back(UserData::FromRow(row));
    return d;
}

VornEventTimeline::EventData VornEventTimeline::EventData::FromRaw(const EventRawData& raw) {
    // Filled by position as well: id and scoreType are both texts, so swapping them in the struct
    // alone would still compile and mix them up.
    return EventData{raw.id, raw.scoreType, raw.eventType, raw.endTime, raw.endClaimTime, raw.milestones, Bands(raw.rewards)};
}

VornEventProgress::EventData VornEventProgress::EventData::FromRaw(const EventRawData& raw) {
    // Of the nine values five are texts, so the order here has to be checked by hand against the
    // struct whenever a member is added or moved.
    return EventData{raw.id,           raw.scoreType,  raw.triggerPoint, raw.eventType,     raw.endTime,
                     raw.endClaimTime, raw.milestones, raw.eventName,    Bands(raw.rewards)};
}

VornLeaderboadSeason::EventData VornLeaderboadSeason::EventData::FromRaw(const EventRawData& raw) {
    // Seasonal events have no milestones, so the bands follow directly after endClaimTime.
    return EventData{raw.id, raw.scoreType, raw.eventType, raw.endTime, raw.endClaimTime, Bands(raw.rewards)};
}

// True means that a post was started, not that the server took the score; false means that it was
// dropped and nothing was sent.
bool SendThrottledScore(const std::string& url, const std::string& eventId, int score) {
    auto* core = VornCoreBase::GetInstance();
    if (!core || !core->IsAllowSendScore()) return false;
    RequestInfo request(url, "POST");
    request.SetBodyRaw(flat::Write(EventScoreUpdateData{eventId, score}));
    // Both actions are empty, so neither the answer nor a failure comes back to the game.
    core->StartRoutine(core->SendRequest<std::string>(request, {}, {}, true));
    // The timer restarts when the post starts, so a post that fails uses up the interval too. The
    // core is one shared object: a score sent for one event also holds back scores for other
    // events, of both ranking types.
    core->ResetTimeSendScore();
    return true;
}

// ---- Ranking type 1 ----

void VornEventTimeline::GetActiveEventsData(double ratingPoint, std::function<void(const std::vector<EventData>&)> onComplete,
                                            ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    // Without a core the call ends here and neither callback runs, so a caller must not wait for
    // one unconditionally. The other calls that take callbacks do the same.
    if (!core) return;
    RequestInfo request(GameUrl(FillUrl("/api/sdk/ranking/events?rankingType=1&ratingPoint={0}", {FormatDouble(ratingPoint)})), "GET");
    SendList(*core, std::move(request), [](const std::string& text) { return ConvertList<EventRawData, EventData>(text); }, onComplete, std::move(errorCallback));
}

void VornEventTimeline::GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete,
                                        ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    SendList(*core, RequestInfo(GameUrl("/api/sdk/ranking/finishes?rankingType=1"), "GET"), [](const std::string& text) { return ConvertList<EventFinishedRawData, EventFinishedData>(text); }, onComplete, std::move(errorCallback));
}

// Sends the score and receives the player rows in a single request. It neither asks
// IsAllowSendScore nor restarts the timer, so it stands outside the throttle of UpdateScore.
void VornEventTimeline::UpdateScoreAndGetLeaderBoard(const std::string& eventId, int score,
                                                     std::function<void(const std::vector<UserData>&)> onComplete,
                                                     ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(
        GameUrl(FillUrl("/api/sdk/ranking/leaderboard/{0}?score={1}&rankingType=1", {eventId, std::to_string(score)})), "POST");
    // The elements are packed texts and not JSON objects, so ReadList does not fit and the decoder
    // walks the array itself. Row order is kept; one row that is not a text, or is too short,
    // fails the whole answer.
    SendList(*core, std::move(request), [](const std::string& text) {
        const Json list = ParseBounded(text);
        if (!list.is_array()) throw DecodeError("the answer is not a JSON array");
        std::vector<UserData> rows;
        for (const auto& row : list) {
            if (!row.is_string()) throw DecodeError("a player row is not a text");
            rows.push_back(UserData::FromRow(row.get<std::string>()));
        }
        return rows;
    }, onComplete, std::move(errorCallback));
}

// The result of SendThrottledScore is ignored, so the caller does not learn when a score was
// dropped.
void VornEventTimeline::UpdateScore(const std::string& eventId, int score) {
    SendThrottledScore(GameUrl("/api/sdk/ranking/updatescore?rankingType=1"), eventId, score);
}

void VornEventTimeline::ClaimReward(const std::string& eventId, std::function<void()> onSuccess, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    SendConfirmed(*core, RequestInfo(GameUrl(FillUrl("/api/sdk/ranking/claim/{0}?rankingType=1", {eventId})), "GET"),
                  std::move(onSuccess), std::move(errorCallback));
}

// ---- Ranking type 2 ----

void VornEventProgress::GetEventData(const std::string& triggerPoint, std::function<void(const EventData&)> onEventExist,
                                     ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(GameUrl(FillUrl("/api/sdk/ranking/events?rankingType=2&triggerPoint={0}", {triggerPoint})), "GET");
    // The answer is a single record and not a list, so it goes through the typed SendRequest
    // without a worker of its own.
    core->StartRoutine(core->SendRequest<EventRawData>(
        request,
        [onEventExist](std::optional<EventRawData> raw) {
            // With no record neither callback runs, so silence means that no event came back. A
            // short reward band makes FromRaw throw here, inside the request's action.
            if (raw && onEventExist) onEventExist(EventData::FromRaw(*raw));
        },
        std::move(errorCallback), true));
}

void VornEventProgress::GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete,
                                        ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    SendList(*core, RequestInfo(GameUrl("/api/sdk/ranking/finishes?rankingType=2"), "GET"), [](const std::string& text) { return ConvertList<EventFinishedRawData, EventFinishedData>(text); }, onComplete, std::move(errorCallback));
}

void VornEventProgress::UpdateScore(const std::string& eventId, int score) {
    SendThrottledScore(GameUrl("/api/sdk/ranking/updatescore?rankingType=2"), eventId, score);
}

void VornEventProgress::ClaimReward(const std::string& eventId, std::function<void()> onSuccess, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    SendConfirmed(*core, RequestInfo(GameUrl(FillUrl("/api/sdk/ranking/claim/{0}?rankingType=2", {eventId})), "GET"),
                  std::move(onSuccess), std::move(errorCallback));
}

// ---- Leaderboards ----

LeaderboardItem LeaderboardItem::FromRow(const std::string& row) {
    const auto f = Split(row, '|');
    if (f.size() < 6) throw DecodeError("a board row needs six fields");
    // "US|United States|u7|Ann|a.png|900|0" gives score 900 and isSelf true; a seventh field of
    // "1", or an empty one, gives false. The size is tested first because f[6] does not exist in a
    // row of six.
    return LeaderboardItem{f[0], f[1], f[2], f[3], f[4], NumberOrZero<int64_t>(f[5]), f.size() > 6 && f[6] == "0"};
}

namespace {
// The single-valued part of a board answer. The rows are left out because they are packed texts,
// which FromAnswer splits itself.
struct LeaderboardHead {
    std::string username, avatar;
    int64_t score = 0;
    int rank = 0;
    int limit = 0;
    friend constexpr auto JsonFieldList(const LeaderboardHead*) {
        using T = LeaderboardHead;
        return std::make_tuple(Field("username", &T::username), Field("avatar", &T::avatar), Field("score", &T::score),
                               Field("rank", &T::rank), Field("limit", &T::limit));
    }
};
}  // namespace

LeaderboardInfo LeaderboardInfo::FromAnswer(const std::string& text) {
    const Json j = ParseBounded(text);
    if (!j.is_object()) throw std::runtime_error("the board answer is not a JSON object");
    const auto head = flat::FromJson<LeaderboardHead>(j);
    LeaderboardInfo info{head.username, head.avatar, head.score, head.rank, head.limit, {}};
    // A missing key leaves the board empty, which is a valid answer. A key that is present but
    // null is not an array and throws.
    if (auto it = j.find("leaderboard"); it != j.end()) {
        if (!it->is_array()) throw std::runtime_error("the board's rows are not a list");
        for (const auto& row : *it) {
            if (!row.is_string()) throw std::runtime_error("a board row is not a text");
            info.leaderboard.push_back(LeaderboardItem::FromRow(row.get<std::string>()));
        }
    }
    return info;
}

namespace {
// The answer is one object, yet it can use SendList, which only asks that deliver accept what
// decode returns. The rows of a large board are thus split off the main thread.
void SendBoard(const std::string& url, std::function<void(const LeaderboardInfo&)> onComplete, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    SendList(*core, RequestInfo(url, "GET"), [](const std::string& text) { return LeaderboardInfo::FromAnswer(text); }, onComplete, std::move(errorCallback));
}
}  // namespace

void VornLeaderboadSeason::GetActiveEventsData(std::function<void(const std::vector<EventData>&)> onComplete,
                                               ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    SendList(*core, RequestInfo(GameUrl("/api/leaderboardseason/events"), "GET"), [](const std::string& text) { return ConvertList<EventRawData, EventData>(text); }, onComplete, std::move(errorCallback));
}

void VornLeaderboadSeason::GetLeaderBoard(const std::string& eventId, std::function<void(const LeaderboardInfo&)> onComplete,
                                          ErrorAction errorCallback) {
    SendBoard(GameUrl(FillUrl("/api/leaderboardseason/leaderboard?eventId={0}", {eventId})), std::move(onComplete),
              std::move(errorCallback));
}

// Each call posts at once, since the score timer is not consulted here. onComplete runs only when
// the answer is exactly "1".
void VornLeaderboadSeason::UpdateScore(const std::string& eventId, int64_t score, std::function<void()> onComplete,
                                       ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(GameUrl("/api/leaderboardseason/update"), "POST");
    request.SetBodyRaw(flat::Write(LeaderboardSeasonUpdateScoreRequest{eventId, score}));
    SendConfirmed(*core, std::move(request), std::move(onComplete), std::move(errorCallback));
}

void VornLeaderboard::GetLeaderBoardGlobal(std::function<void(const LeaderboardInfo&)> onComplete, ErrorAction errorCallback) {
    SendBoard(GameUrl("/api/leaderboard/global"), std::move(onComplete), std::move(errorCallback));
}

// The request carries no country; the caller cannot choose one here.
void VornLeaderboard::GetLeaderBoardInCountry(std::function<void(const LeaderboardInfo&)> onComplete, ErrorAction errorCallback) {
    SendBoard(GameUrl("/api/leaderboard/country"), std::move(onComplete), std::move(errorCallback));
}

// The same confirmed post as the seasonal one, with the score as the only field of the body.
void VornLeaderboard::UpdateScore(int64_t score, std::function<void()> onComplete, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    RequestInfo request(GameUrl("/api/leaderboard/update"), "POST");
    request.SetBodyRaw(flat::Write(LeaderboardUpdateScoreRequest{score}));
    SendConfirmed(*core, std::move(request), std::move(onComplete), std::move(errorCallback));
}

// ---- Mail box ----

bool VornMailBox::IsConfirmed(const std::string& answer) {
    const auto first = answer.find_first_not_of(" \t\r\n");
    // An empty or blank answer has nothing to trim and does not confirm.
    if (first == std::string::npos) return false;
    const auto last = answer.find_last_not_of(" \t\r\n");
    // Both ends belong to the number, hence the + 1: in " 1 " first and last are both 1, and the
    // length is 1.
    std::string number = answer.substr(first, last - first + 1);
    // from_chars refuses a '+', so one is dropped first. " +01" with a newline is trimmed to
    // "+01", becomes "01" and parses as 1, which confirms.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    // "1.0" and "1 1" do not parse to their end, so they count as 0 and do not confirm.
    return NumberOrZero<int>(number) == 1 && number.find_first_not_of("-0123456789") == std::string::npos;
}

void VornMailBox::GetMailCount(std::function<void(int64_t)> onComplete, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    Send(*core, RequestInfo(GameUrl("/api/mail/count/all"), "GET"), [onComplete](const std::string& text) {
        // An empty or unreadable answer arrives as 0, just like an empty box, and not as an error.
        if (onComplete) onComplete(NumberOrZero<int64_t>(text));
    }, std::move(errorCallback));
}

void VornMailBox::GetMailNumber(std::function<void(const std::optional<MailNumnberInfo>&)> onComplete, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    core->StartRoutine(core->SendRequest<MailNumnberInfo>(
        RequestInfo(GameUrl("/api/mail/mailnumber"), "GET"),
        [core, onComplete](std::optional<MailNumnberInfo> info) {
            // Exceptions from onComplete are logged and stop here. Otherwise they would reach the
            // pipeline, and errorCallback would run for a request that had succeeded.
            try {
                if (onComplete) onComplete(info);
            } catch (const std::exception& e) {
                core->LogException(e);
            }
        },
        std::move(errorCallback), true));
}

void VornMailBox::GetMails(std::function<void(const std::optional<std::vector<MailBoxItem>>&)> onComplete, const std::string& lang,
                           ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    Send(*core, RequestInfo(GameUrl(FillUrl("/api/mail/all?lang={0}", {lang})), "GET"), [onComplete](const std::string& text) {
        // Three outcomes for two callbacks: an empty answer gives an empty list, a readable one
        // its mails, and an unreadable one leaves this unset. The last is logged and still goes to
        // onComplete, not to errorCallback.
        std::optional<std::vector<MailBoxItem>> mails;
        if (text.empty()) {
            mails.emplace();
        } else {
            try {
                mails = ReadList<MailBoxItem>(text);
            } catch (const std::exception& e) {
                LogDeserializeFailure("vorn::MailBoxItem[]", DescribeFailure(e));
            }
        }
        // Called outside the try, so that an exception from the caller's handler is not logged as
        // a failure to read the mails.
        if (onComplete) onComplete(mails);
    }, std::move(errorCallback));
}

namespace {
// The counterpart of SendConfirmed for the mail calls, with the looser IsConfirmed in place of an
// exact "1". An unconfirmed answer is reported in the same way, as 200 with an empty message.
void SendMailConfirmation(const std::string& url, std::function<void()> onSuccess, ErrorAction errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    Send(*core, RequestInfo(url, "GET"), [onSuccess, errorCallback](const std::string& text) {
        if (VornMailBox::IsConfirmed(text)) {
            if (onSuccess) onSuccess();
        } else if (errorCallback) {
            errorCallback(200, "");
        }
    }, errorCallback);
}
}  // namespace

void VornMailBox::ReadMail(const std::string& mailId, std::function<void()> onSuccess, ErrorAction errorCallback) {
    SendMailConfirmation(GameUrl(FillUrl("/api/mail/read/{0}", {mailId})), std::move(onSuccess), std::move(errorCallback));
}

void VornMailBox::SubmitInput(const std::string& mailId, const std::string& inputValue, std::function<void()> onSuccess,
                              ErrorAction errorCallback) {
    // The typed value travels in the query of a GET, beside the mail id in the path.
    SendMailConfirmation(GameUrl(FillUrl("/api/mail/processInput/{0}?inputValue={1}", {mailId, inputValue})),
                         std::move(onSuccess), std::move(errorCallback));
}

void VornMailBox::ActivatedTriggerPoint(const std::string& triggerPoint, std::function<void()> onSuccess, ErrorAction errorCallback) {
    SendMailConfirmation(GameUrl(FillUrl("/api/mail/activated/{0}", {triggerPoint})), std::move(onSuccess),
                         std::move(errorCallback));
}

// ---- Gift codes ----

void ValidatorGiftCode::RedeemGiftCode(const std::string& giftCode, std::function<void(const std::string&)> successCallback,
                                       std::function<void(const std::string&)> errorCallback) {
    auto* core = VornCoreBase::GetInstance();
    if (!core) return;
    // all_of is true for an empty range, so this catches the empty code as well as one of blanks
    // only. The unsigned char matters: isspace is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    if (std::all_of(giftCode.begin(), giftCode.end(), [](unsigned char c) { return std::isspace(c); })) {
        engine::Log().error("giftCode is null or empty!!");
        // Runs before RedeemGiftCode returns, unlike the outcomes of a request.
        if (errorCallback) errorCallback("giftCode is blank!!");
        return;
    }
    RequestInfo request(DomainHelper::FormatUrl(DomainHelper::domainVorn(), FillUrl("/api/giftcode/sdk/check/{0}", {giftCode})), "GET");
    core->StartRoutine(core->SendRequest<GiftCodeResult>(
        request,
        [successCallback, errorCallback](std::optional<GiftCodeResult> answer) {
            try {
                if (!answer) throw std::runtime_error("no answer record");
                // Code 1 is the refusal, and its message goes to errorCallback. Any other code, 0
                // included, counts as success and delivers the gift text.
                if (answer->code == 1) {
                    if (errorCallback) errorCallback(answer->result.message);
                } else if (successCallback) {
                    successCallback(answer->result.gift);
                }
            } catch (...) {
                // Also catches what the callbacks throw: if successCallback fails, errorCallback
                // follows with this text. The missing record from above ends here too.
                if (errorCallback) errorCallback("Server error!");
            }
        },
        [errorCallback](int64_t, const std::string& error) {
            // The status code is dropped because this error callback takes a text only.
            if (errorCallback) errorCallback(error);
        },
        true));
}

}  // namespace vorn
