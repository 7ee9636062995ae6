// The flat and general codecs and the records on the wire.
#include "SdkTestSupport.h"

#include <clocale>

using namespace vorn;

namespace {

// The whole text is compared, so adding, renaming or moving a field breaks this test. Empty and
// zero fields are written too, and the SDK version is filled in without being set.
TEST(WireFormatTest, LoginInfoIsWrittenInDeclarationOrder) {
    LoginInfo info;
    info.appId = "app";
    info.deviceId = "dev";
    info.version = "1.0.0";
    info.os = 1;
    EXPECT_EQ(flat::Write(info),
              R"({"appId":"app","deviceId":"dev","version":"1.0.0","os":1,"pkName":"","sdkVersion":"1.2.2.0",)"
              R"("deviceName":"","deviceModel":"","deviceType":"","operatingSystemFamily":"","processorType":"",)"
              R"("processorCount":0,"systemMemorySize":0})");
    EXPECT_TRUE(info.IsValid());
    info.version.clear();
    EXPECT_FALSE(info.IsValid());
}

TEST(WireFormatTest, LoginInfoFromTheDeviceTrimsTheAppId) {
    sdktest::TempDir dir;
    // The device id is stored in this folder, so the path must be set before the first LoginInfo
    // is made from the device.
    engine::Files::SetPersistentDataPath(dir.path());
    LoginInfo info("  app-1 \t", 1);
    EXPECT_EQ(info.appId, "app-1");
    EXPECT_EQ(info.os, 1);
    EXPECT_EQ(info.deviceId.size(), 36u);
    EXPECT_EQ(info.deviceId, LoginInfo("x").deviceId) << "the id is kept in the persistent folder";
    EXPECT_EQ(info.deviceType, "Desktop");
    EXPECT_GT(info.processorCount, 0);
}

TEST(WireFormatTest, LoginResponseKeepsCurrentTunablesWhenAbsent) {
    Constants::Reset();
    // The answer below has no logBatchSize, so the record must keep the 25 that is current when it
    // is made, and not a fixed default.
    Constants::SetLogBatchSize(25);
    const auto r = flat::Read<LoginResponse>(R"({"accessToken":"t","utcTime":638700000000000000,"isNew":true})");
    EXPECT_EQ(r.accessToken, "t");
    EXPECT_EQ(r.utcTime, 638700000000000000LL);
    EXPECT_EQ(r.logBatchSize, 25);
    EXPECT_EQ(r.delayTimeSendScore, 20);
    EXPECT_TRUE(r.isNew);
    EXPECT_FALSE(r.allowTracking);
    // The tunables are static, so the changed batch size must not reach other tests.
    Constants::Reset();
}

TEST(WireFormatTest, FlatCodecRefusesWhatItCannotRead) {
    EXPECT_THROW(flat::Read<ErrorMessage>("[1,2]"), std::exception);
    EXPECT_THROW(flat::Read<ErrorMessage>("not json"), std::exception);
    // Null is read as an empty text, while a number in the same place is refused.
    EXPECT_EQ(flat::Read<ErrorMessage>(R"({"Message":null})").Message, "");
    EXPECT_THROW(flat::Read<ErrorMessage>(R"({"Message":5})"), DecodeError) << "another kind is a decoding failure";
    const auto list = JsonHelper::ArrayFromJson<ErrorMessage>(R"([{"Message":"a"},{"Message":"b"}])");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Message, "b");
    // The two array helpers are not mirror images: reading takes a bare array, writing wraps it in
    // an object under "Items".
    EXPECT_EQ(JsonHelper::ArrayToJsonString(list), R"({"Items":[{"Message":"a"},{"Message":"b"}]})");
}

TEST(WireFormatTest, ConfigGeneralCodecReadsMapsFlatDoesNot) {
    const std::string text =
        R"({"environment":1,"data":"{\"CheatDay\":2}","enableLogError":true,"eventTypes":{"funnel_log":1,"level_log":0},)"
        R"("domains":{"game":"https://g"}})";
    const auto general = ConfigResponse::FromGeneralJson(text);
    EXPECT_EQ(general.environment, Environment::Development);
    // The data field is JSON inside a string and is handed on as text, without being parsed.
    EXPECT_EQ(general.data, "{\"CheatDay\":2}");
    EXPECT_TRUE(general.enableLogError);
    EXPECT_EQ(general.eventTypes.at("funnel_log"), EventType::SendBatch);
    EXPECT_EQ(general.eventTypes.at("level_log"), EventType::SendNow);
    EXPECT_EQ(general.domains.at("game"), "https://g");
    // The flat reader skips the maps without an error and still reads the plain fields.
    const auto flatOnly = flat::Read<ConfigResponse>(text);
    EXPECT_TRUE(flatOnly.eventTypes.empty());
    EXPECT_TRUE(flatOnly.domains.empty());
    EXPECT_EQ(flatOnly.environment, Environment::Development);
}

TEST(WireFormatTest, EventBatchBody) {
    EventItem e("funnel_log");
    e.AddParameter({"utcTime", int64_t{638700000000000000}});
    e.AddParameter({"group", "a"});
    e.AddParameter({"value", 0.1});
    e.AddParameter({"group", "b"});
    e.AddParameter({"missing", static_cast<const char*>(nullptr)});
    const EventItem x("x");
    // Values are sent as strings whatever their type, and a null pointer becomes an empty one. The
    // repeated "group" keeps its first position but takes the last value, "b".
    EXPECT_EQ(EventBatchBody({e, x}),
              R"([{"eventName":"funnel_log","parameters":{"utcTime":"638700000000000000","group":"b","value":"0.1","missing":""},)"
              R"("id":")" + e.id() + R"("},{"eventName":"x","parameters":{},"id":")" + x.id() + R"("}])");
}

TEST(WireFormatTest, EventIdsAreUniqueAndSurviveTheKeptForm) {
    const EventItem a("a"), b("a");
    EXPECT_EQ(a.id().size(), 32u);
    EXPECT_NE(a.id(), b.id());
    // Going through dump and parse shows that the id is in the written text. A new id after a
    // reload would make one event look like two.
    const EventItem back = EventItem::FromJson(Json::parse(a.ToJson().dump()));
    EXPECT_EQ(back.id(), a.id());
    // An event kept by an older build, without an id, gets one.
    EXPECT_EQ(EventItem::FromJson(Json::parse(R"({"eventName":"x","parameters":{}})")).id().size(), 32u);
    EXPECT_THROW(EventItem::FromJson(Json::parse("[1]")), std::runtime_error);
}

TEST(WireFormatTest, NumbersOutOfRangeAreDecodingErrors) {
    struct Case {
        const char* text;
        bool throws;
        int64_t value;
    };
    // 4294967296 is 2^32 and does not fit the 32-bit batch size. 18446744073709551615 is 2^64 - 1,
    // and 9.3e18 lies just above the largest int64_t, about 9.22e18. They must throw and not wrap
    // round or be cut.
    const std::vector<Case> cases = {
        {R"({"logBatchSize":1e300})", true, 0},
        {R"({"logBatchSize":-1e300})", true, 0},
        {R"({"logBatchSize":4294967296})", true, 0},
        {R"({"utcTime":18446744073709551615})", true, 0},
        {R"({"utcTime":9.3e18})", true, 0},
        {R"({"logBatchSize":25})", false, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.throws) {
            EXPECT_THROW(flat::Read<LoginResponse>(c.text), std::out_of_range);
        } else {
            EXPECT_EQ(flat::Read<LoginResponse>(c.text).logBatchSize, c.value < 0 ? Constants::LogBatchSize() : c.value);
        }
    }
    EXPECT_THROW(flat::Read<LoginResponse>(R"({"logBatchSize":12.7})"), DecodeError) << "a fraction is another kind";
    // A number written with a point is accepted when it has no fraction: 12.0 gives 12.
    EXPECT_EQ(flat::Read<LoginResponse>(R"({"logBatchSize":12.0})").logBatchSize, 12);
    EXPECT_THROW(ConfigResponse::FromGeneralJson(R"({"eventTypes":{"level_log":1e300}})"), std::out_of_range);
    // Through the answer decoder the error is a decoding failure: no record.
    ResponseResolver resolver(std::make_shared<JsonResonseResolver>());
    // One field out of range discards the whole record, even though the access token was readable.
    EXPECT_FALSE(VornSerializer::Deserialize<LoginResponse>(R"({"accessToken":"t","delaySendTimePlay":1e300})", resolver));
}

TEST(WireFormatTest, DeepTextsAreRefused) {
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    EXPECT_THROW(ParseBounded(deep), std::exception);
    // The limit itself is still allowed; only deeper nesting is refused.
    EXPECT_NO_THROW(ParseBounded(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
    // A body that cannot be parsed cannot be masked field by field, so only its length is logged:
    // 10000 + 10000 bytes.
    EXPECT_EQ(MaskBodyForLog(deep), "(20000 bytes, not shown)");
    EXPECT_EQ(MaskBodyForLog(R"({"appKey":"k","a":[{"token":"t"}]})"), R"({"appKey":"***","a":[{"token":"***"}]})");
}

TEST(WireFormatTest, BearerTokenCharacters) {
    for (const char* good : {"abc", "A-Z_0.9~+/", "tok==", "x="}) EXPECT_TRUE(IsBearerToken(good)) << good;
    // The '=' may stand only at the end and after at least one other character, so "x=" passes
    // while "=" and "a=b" do not.
    for (const char* bad : {"", "=", "a b", "a\r\nX-Evil: 1", "a\nb", "a=b", "t\x01", "caf\xc3\xa9"}) EXPECT_FALSE(IsBearerToken(bad)) << bad;
    RequestInfo request("http://127.0.0.1:1/x", "GET");
    // A line break in a header value would begin a new header. Both request forms therefore leave
    // out the Authorization header instead of sending a changed token.
    for (const auto& r : {request.ToWebRequest("a\r\nX-Evil: 1"), request.ToClientRequest("a\r\nX-Evil: 1")})
        for (const auto& [name, value] : r.headers) EXPECT_NE(name, "Authorization");
}

TEST(WireFormatTest, NumbersIgnoreTheDeviceLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the text behind this pointer, so the name is copied
    // before the locale changes.
    const std::string saved = old ? old : "C";
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatDouble(1234.5), "1234.5");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    // The format keeps 15 significant digits and drops trailing zeros, which is why 0.1 stays 0.1.
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatDouble(1e20), "1e+20");
    EXPECT_EQ(Parameter("v", 2.5).value, "2.5");
    // The locale belongs to the whole process and must be put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german) GTEST_LOG_(INFO) << "de_DE locale not installed; checked in the C locale only";
}

TEST(WireFormatTest, StringFormatterGivesEmptyTextForBadBytes) {
    StringFormatter f;
    EXPECT_EQ(f.Deserialize(""), std::optional<std::string>(""));
    // The bytes ff and fe cannot occur in UTF-8. The result is a present but empty text, not a
    // missing one, so the caller does not see a decoding failure.
    EXPECT_EQ(f.Deserialize("\xff\xfe"), std::optional<std::string>(""));
    EXPECT_EQ(f.Deserialize("h\xc3\xa9"), std::optional<std::string>("h\xc3\xa9"));
}

}  // namespace
