// The flat and general codecs and the records on the wire.
#include "SdkTestSupport.h"

#include <clocale>

using namespace vorn;

namespace {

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
    Constants::SetLogBatchSize(25);
    const auto r = flat::Read<LoginResponse>(R"({"accessToken":"t","utcTime":638700000000000000,"isNew":true})");
    EXPECT_EQ(r.accessToken, "t");
    EXPECT_EQ(r.utcTime, 638700000000000000LL);
    EXPECT_EQ(r.logBatchSize, 25);
    EXPECT_EQ(r.delayTimeSendScore, 20);
    EXPECT_TRUE(r.isNew);
    EXPECT_FALSE(r.allowTracking);
    Constants::Reset();
}

TEST(WireFormatTest, FlatCodecRefusesWhatItCannotRead) {
    EXPECT_THROW(flat::Read<ErrorMessage>("[1,2]"), std::exception);
    EXPECT_THROW(flat::Read<ErrorMessage>("not json"), std::exception);
    EXPECT_EQ(flat::Read<ErrorMessage>(R"({"Message":null})").Message, "");
    EXPECT_EQ(flat::Read<ErrorMessage>(R"({"Message":5})").Message, "") << "another kind keeps the default";
    const auto list = JsonHelper::ArrayFromJson<ErrorMessage>(R"([{"Message":"a"},{"Message":"b"}])");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Message, "b");
    EXPECT_EQ(JsonHelper::ArrayToJsonString(list), R"({"Items":[{"Message":"a"},{"Message":"b"}]})");
}

TEST(WireFormatTest, ConfigGeneralCodecReadsMapsFlatDoesNot) {
    const std::string text =
        R"({"environment":1,"data":"{\"CheatDay\":2}","enableLogError":true,"eventTypes":{"funnel_log":1,"level_log":0},)"
        R"("domains":{"game":"https://g"}})";
    const auto general = ConfigResponse::FromGeneralJson(text);
    EXPECT_EQ(general.environment, Environment::Development);
    EXPECT_EQ(general.data, "{\"CheatDay\":2}");
    EXPECT_TRUE(general.enableLogError);
    EXPECT_EQ(general.eventTypes.at("funnel_log"), EventType::SendBatch);
    EXPECT_EQ(general.eventTypes.at("level_log"), EventType::SendNow);
    EXPECT_EQ(general.domains.at("game"), "https://g");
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
    EXPECT_EQ(EventBatchBody({e, EventItem("x")}),
              R"([{"eventName":"funnel_log","parameters":{"utcTime":"638700000000000000","group":"b","value":"0.1","missing":""}},)"
              R"({"eventName":"x","parameters":{}}])");
}

TEST(WireFormatTest, NumbersIgnoreTheDeviceLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatDouble(1234.5), "1234.5");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatDouble(1e20), "1e+20");
    EXPECT_EQ(Parameter("v", 2.5).value, "2.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!german) GTEST_LOG_(INFO) << "de_DE locale not installed; checked in the C locale only";
}

TEST(WireFormatTest, StringFormatterGivesEmptyTextForBadBytes) {
    StringFormatter f;
    EXPECT_EQ(f.Deserialize(""), std::optional<std::string>(""));
    EXPECT_EQ(f.Deserialize("\xff\xfe"), std::optional<std::string>(""));
    EXPECT_EQ(f.Deserialize("h\xc3\xa9"), std::optional<std::string>("h\xc3\xa9"));
}

}  // namespace
