/*
 * Converts between dates and stamps counted from 2000, and turns durations and amounts into short
 * texts. FormatLong and FormatMultiplier share Suffixed and Scientific, while FormatDouble reads
 * the suffix table; the countdowns share Pad2. Between calls only the constant table and one
 * persistent host object remain, and DelaySetActive runs its routines on that host. The other
 * helpers set transforms, fetch the start of a page or search a list.
 */
#include "foundation/ToolHelper.h"

#include "engine/Engine.h"
#include "foundation/FirebaseServiceController.h"
#include "foundation/Utils.h"
#include "platform/HttpClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Entry n is the suffix for 1000 to the power n: 5 to 30 run from " a" to " z" and 31 to 56 from "
// aa" to " az". FormatDouble picks an entry by e / 3, so the order matters.
std::array<std::string, 57> MakeTextFormat() {
    std::array<std::string, 57> t;
    t[0] = " ";
    t[1] = " K";
    t[2] = " M";
    t[3] = " B";
    t[4] = " T";
    for (int i = 0; i < 26; ++i) t[5 + i] = std::string(" ") + static_cast<char>('a' + i);
    // Has to follow the loop, which writes " x" to this index (5 + 23).
    t[28] = "x";  // the table has always had this one without its space
    for (int i = 0; i < 26; ++i) t[31 + i] = std::string(" a") + static_cast<char>('a' + i);
    return t;
}

// A sign would count towards the width of two, so it is put in front separately: -5 gives "-05",
// not "-5".
std::string Pad2(long long v) { return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v); }

// "1.00e15": two decimals and an exponent without sign padding.
std::string Scientific(double x) {
    std::string s = fmt::format("{:.2e}", x);
    const auto e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    bool negative = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    // Drops leading zeros but keeps the last digit: "05" becomes "5", and "00", where the search
    // gives npos, becomes "0".
    exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
    return mant + "e" + (negative ? "-" : "") + exp;
}

// The steps must be in ascending order, because the walk starts at the end and takes the first one
// x reaches: 2500000 passes 1e12 and 1e9, stops at 1e6 and gives "2.50 M".
std::string Suffixed(double x, const std::vector<std::pair<double, const char*>>& steps) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (x >= it->first) return fmt::format("{:.2f}{}", x / it->first, it->second);
    return fmt::format("{:.2f}", x);
}

// Runs the delayed activations on real time, from a long-lived object.
struct DelayHost : engine::Component {
    static engine::Routine SetLater(engine::Handle<engine::GameObject> target, bool active, float delay) {
        co_await engine::WaitRealtime(delay);
        if (target) target->SetActive(active);
    }
};

// The handle is empty before the first call and after the host is gone; either way a new host is
// made. DontDestroyOnLoad lets pending delays outlive a scene change.
DelayHost* GetDelayHost() {
    static engine::Handle<DelayHost> host;
    if (!host) {
        auto& eng = engine::Engine::Get();
        auto* go = engine::GameObject::Create("ToolHelperDelays");
        eng.DontDestroyOnLoad(go);
        host = engine::Handle<DelayHost>(go->AddComponent<DelayHost>());
    }
    return host.Get();
}

}  // namespace

const std::array<std::string, 57> ToolHelper::TextFormat = MakeTextFormat();

double ToolHelper::ConvertToUnixTime(const engine::DateTime& date) { return date.ToEpochSeconds() - kEpoch2000; }

engine::DateTime ToolHelper::ConvertFromUnixTime(double seconds) {
    if (auto d = engine::DateTime::FromEpochSeconds(seconds + kEpoch2000)) return *d;
    game::FirebaseServiceController::LogEvent("ErrorConvertFromUnixTime");
    return engine::DateTime::Make(2000, 1, 1);
}

double ToolHelper::ConvertToUnixTimeNow() {
    return LocalTimeStampNow();
}

engine::DateTime ToolHelper::UnixTimeStampSeverToDateTime(long long milliseconds) {
    // These stamps count from 1970, so kEpoch2000 is not added; a value out of range gives
    // 1970-01-01.
    auto d = engine::DateTime::FromEpochSeconds(static_cast<double>(milliseconds) / 1000.0);
    return d ? *d : engine::DateTime::Make(1970, 1, 1);
}

bool ToolHelper::IsPassNextDay(const engine::DateTime& date) {
    const engine::DateTime now = engine::Engine::Get().clock().LocalDateTime();
    if (date.year < now.year) return true;
    if (date.month < now.month) return true;
    return date.day < now.day;
}

bool ToolHelper::IsPassNextDay(double stamp) { return IsPassNextDay(ConvertFromUnixTime(stamp)); }

std::string ToolHelper::GetTextTime(double seconds, bool /*ignoreHour00*/) {
    // The negated test also turns NaN into 0, since NaN fails every ordered comparison.
    if (!(seconds > 0)) seconds = 0;  // a countdown that has run out shows zero
    // Rounding to milliseconds first keeps 59.9996 from being cut to 59: it becomes 60000 and
    // shows "01:00".
    const long long ms = std::llround(seconds * 1000.0);
    const long long total = ms / 1000;
    const long long days = total / 86400, hours = total % 86400 / 3600, minutes = total % 3600 / 60,
                    secs = total % 60;
    // Only the two largest units appear: 93784 seconds, or 1 d 2 h 3 m 4 s, gives "1d 2h".
    if (days >= 1) return fmt::format("{}d {}h", days, hours);
    if (hours >= 1) return fmt::format("{}h {}m", hours, minutes);
    return Pad2(minutes) + ":" + Pad2(secs);
}

// Hours are not folded into days, so 90061 seconds gives "25:01:01". Below one hour the flag
// decides: 125 seconds gives "02:05" with it and "00:02:05" without.
std::string ToolHelper::GetTextTimeLarge(double seconds, bool ignoreHour00) {
    if (!(seconds > 0)) seconds = 0;
    const float f = static_cast<float>(seconds);
    const int h = static_cast<int>(f / 3600.0f);
    const int m = static_cast<int>(std::fmod(f / 60.0f, 60.0f));
    const int s = static_cast<int>(std::fmod(f, 60.0f));
    std::string hourPart = h > 0 ? Pad2(h) + ":" : (ignoreHour00 ? "" : "00:");
    return hourPart + Pad2(m) + ":" + Pad2(s);
}

int ToolHelper::GetHours(float seconds) { return static_cast<int>(seconds / 3600.0f); }
int ToolHelper::GetMinutes(float seconds) { return static_cast<int>(std::fmod(seconds / 60.0f, 60.0f)); }
int ToolHelper::GetSeconds(float seconds) { return static_cast<int>(std::fmod(seconds, 60.0f)); }

int ToolHelper::GetSecondsLeft(int hours, int minutes, int seconds) {
    const engine::DateTime now = engine::Engine::Get().clock().LocalDateTime();
    int left = hours * 3600 + minutes * 60 + seconds - (now.hour * 3600 + now.minute * 60 + now.second);
    if (hours < now.hour) left += 86400;
    return left;
}

std::string ToolHelper::FormatDouble(double x) {
    // Values below 1000, negative ones included, lose their fraction here, which also keeps zero
    // and negatives away from log10.
    if (x < 1000) return fmt::format("{}", static_cast<long long>(std::trunc(x)));
    const int e = static_cast<int>(std::log10(x));
    std::string text;
    if (e >= 3 && e <= 5) {
        text = fmt::format("{:.2f} K", x / 1000.0);
    } else if (e / 3 < 57) {
        // For 2500000, e is 6, so the value is divided by 10^6 and takes entry 2, giving "2.50 M".
        text = fmt::format("{:.2f}{}", x / std::pow(10.0, 3 * (e / 3)), TextFormat[e / 3]);
    } else {
        // From 1e171 on, e / 3 is at least 57 and the table has no entry.
        return "";
    }
    // "1.00 K" reads better as "1 K".
    const auto space = text.find(' ');
    const std::string first = text.substr(0, space);
    const auto dot = first.find('.');
    if (space != std::string::npos && dot != std::string::npos && first.substr(dot + 1) == "00") {
        const auto rest = text.find(' ', space + 1);
        return first.substr(0, dot) + " " + text.substr(space + 1, rest == std::string::npos ? rest : rest - space - 1);
    }
    return text;
}

std::string ToolHelper::FormatDouble2(double x) { return x == 0 ? "0" : FormatDouble(x); }

std::string ToolHelper::FormatFloat(double x) {
    std::string s = fmt::format("{:.2f}", x);
    // A finite value has a decimal point here, so the stripping cannot reach the whole digits:
    // "100.00" becomes "100." and then "100".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    // -0.001 is rounded to "-0.00" and would end as "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string ToolHelper::FormatLong(long long x) {
    if (x < 1000) return fmt::format("{}", x);
    if (x > 999999999999999LL) return Scientific(static_cast<double>(x));
    return Suffixed(static_cast<double>(x), {{1e3, " K"}, {1e6, " M"}, {1e9, " B"}, {1e12, " T"}});
}

std::string ToolHelper::FormatMultiplier(double x) {
    if (x < 1000) return fmt::format("{:.2f}", x);
    if (x >= 1e15) return Scientific(x);
    return Suffixed(x, {{1e3, " K"}, {1e6, " M"}, {1e9, " B"}, {1e12, " T"}});
}

void ToolHelper::SetDefaultTransform(engine::GameObject& object) {
    object.SetActive(true);
    object.transform.localPosition = {};
    object.transform.localScale = engine::Vec3::One();
}

void ToolHelper::SetRectTransform(engine::RectTransform& t, const engine::RectTransform& target) {
    t.anchoredPosition = target.anchoredPosition;
    t.anchorMax = target.anchorMax;
    t.anchorMin = target.anchorMin;
    t.localPosition = target.localPosition;
    t.localScale = target.localScale;
    t.SetOffsetMax(target.OffsetMax());
    t.SetOffsetMin(target.OffsetMin());
    t.pivot = target.pivot;
}

void ToolHelper::DelaySetActive(engine::GameObject* object, bool active, float delay) {
    if (!object) return;
    auto* host = GetDelayHost();
    // The routine runs on the host and holds only a handle, so a target destroyed during the wait
    // is simply skipped.
    host->StartRoutine(DelayHost::SetLater(engine::Handle<engine::GameObject>(object), active, delay));
}

std::string ToolHelper::First80Characters(const std::string& body) {
    std::u16string units = Utils::ToUtf16(body);
    units.resize(80, u'\0');
    return Utils::ToUtf8(units);
}

std::string ToolHelper::GetHtmlFromUri(const std::string& address) {
    platform::HttpRequest request;
    request.url = address;
    const platform::HttpResponse answer = platform::HttpPerform(request);
    if (answer.status < 200 || answer.status > 298) return "";
    return First80Characters(answer.body);
}

std::vector<int> ToolHelper::GetIndexOfSmallestNumber(const std::vector<int>& list) {
    if (list.empty()) throw std::invalid_argument("list must not be empty");
    const int smallest = *std::min_element(list.begin(), list.end());
    std::vector<int> out;
    // Ties are all reported: {3, 1, 2, 1} gives {1, 3}.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == smallest) out.push_back(static_cast<int>(i));
    return out;
}

}  // namespace game
