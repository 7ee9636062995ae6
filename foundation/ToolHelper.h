#pragma once
// Shared helpers for the time base, countdown and number texts, and the day-change test.
// Time stamps are seconds from 2000-01-01 00:00:00 to a wall-clock reading, its zone ignored.
#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "records/GameData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

class ToolHelper {
public:
    static const std::array<std::string, 57> TextFormat;
    static constexpr double kEpoch2000 = kTimeStampEpoch;

    // Time base.
    static double ConvertToUnixTime(const engine::DateTime& date);
    static engine::DateTime ConvertFromUnixTime(double seconds);  // out of range: logs, gives 2000-01-01
    static double ConvertToUnixTimeNow();
    static engine::DateTime UnixTimeStampSeverToDateTime(long long milliseconds);
    static bool IsPassNextDay(const engine::DateTime& date);
    static bool IsPassNextDay(double stamp);

    // Countdown texts.
    static std::string GetTextTime(double seconds, bool ignoreHour00 = false);
    static std::string GetTextTimeLarge(double seconds, bool ignoreHour00 = false);
    static int GetHours(float seconds);
    static int GetMinutes(float seconds);
    static int GetSeconds(float seconds);
    static int GetSecondsLeft(int hours, int minutes, int seconds);

    // Number texts.
    static std::string FormatDouble(double x);
    static std::string FormatDouble2(double x);
    static std::string FormatFloat(double x);
    static std::string FormatLong(long long x);
    static std::string FormatMultiplier(double x);

    // Object helpers.
    static void SetDefaultTransform(engine::GameObject& object);
    static void SetRectTransform(engine::RectTransform& transform, const engine::RectTransform& target);
    // Sets the active state after `delay` seconds of real time (ignores the time scale).
    static void DelaySetActive(engine::GameObject* object, bool active, float delay);
    static std::vector<int> GetIndexOfSmallestNumber(const std::vector<int>& list);
    // A blocking request: for an answer of status 200..298, its first 80 characters in an
    // 80-character text padded with NUL; "" on any failure.
    static std::string GetHtmlFromUri(const std::string& address);
    static std::string First80Characters(const std::string& body);

    // A deep copy; an empty source gives an empty result.
    template <class T>
    static std::unique_ptr<T> Clone(const T* source) {
        static_assert(std::is_copy_constructible_v<T>, "The type must be serializable.");
        return source ? std::make_unique<T>(*source) : nullptr;
    }
    // A deep copy through the JSON form of a record.
    template <class T>
    static T CloneJson(const T& source) {
        nlohmann::ordered_json j = source;
        return j.template get<T>();
    }
    template <class T>
    static const T& GetRandomInList(const std::vector<T>& list) {
        if (list.empty()) throw std::invalid_argument("list must not be empty");
        return list[static_cast<size_t>(engine::Random::Instance().Range(0, static_cast<int>(list.size())))];
    }
};

}  // namespace game
