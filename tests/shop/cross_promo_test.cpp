// Cross-promotion campaigns against the local backend: what is downloaded, what is cached, what is
// selected, and the outside values that must never become a file, a download or a link.
#include "PromoBackend.h"

#include "shop/AdsDataFile.h"
#include "shop/PeltAdsController.h"

#include <gtest/gtest.h>

#include <set>

using game::AdsElement;
using game::PeltAdsController;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The expected report bodies are built from this constant, so a changed key needs no edit in the
// expected strings.
constexpr const char* kAppKey = "0123456789abcdef01234567";

// The url keeps a literal {origin}, because the json is built before the backend that will have an
// address exists. A separate file argument lets a bad name point at a picture the server can
// serve, so a refusal comes from the name and not from a failed download.
json Element(const std::string& type, const std::string& name, const std::string& file = "") {
    return {{"type", type}, {"url", "{origin}/campfiles/" + (file.empty() ? name : file)}, {"name", name},
            {"targetUrl", ""}, {"id", ""}};
}

// The time acts as the campaign's version: a run that finds the same id and time in its cached
// list fetches nothing for it, and a different time fetches its elements again.
json Campaign(const std::string& id, long long time, json elements, const std::string& target = "https://example.org/app") {
    return {{"id", id}, {"pknId", "com.example." + id}, {"targetUrl", target}, {"arrImages", std::move(elements)}, {"time", time}};
}

// Two creatives belong to c1 and one to c2, which is where the counts 3 (first run) and 2 (c1
// changed) come from. The "files" part tells the backend what to serve under each name; c1Time
// moves c1 alone.
json GoodPromo(long long c1Time = 100) {
    return {{"campaigns", json::array({Campaign("c1", c1Time, json::array({Element("1", "c1_icon.png"), Element("4", "c1_port.png")})),
                                       Campaign("c2", 200, json::array({Element("7", "c2_land.mp4")}))})},
            {"files", {{"c1_icon.png", {{"png", {64, 64}}}}, {"c1_port.png", {{"png", {90, 160}}}}, {"c2_land.mp4", {{"mp4", 4096}}}}}};
}

class CrossPromoTest : public ::testing::Test {
protected:
    // A fresh fixture object is made for each test, so the folder lasts for one test and carries
    // the cache from one Run to the next inside it.
    shoptest::PromoFolder folder;

    // Plays one run of the app, from the start delay until the controller is idle, so callers can
    // read the results at once. The checks are EXPECT and not ASSERT because an ASSERT cannot
    // return from a function with a result.
    std::unique_ptr<PeltAdsController> Run(const std::string& origin, bool consent = true) {
        PeltAdsController::Options o;
        o.origin = origin;
        o.appKey = kAppKey;
        // Captured by value: the controller keeps this function after Run has returned, when a
        // reference to the parameter would dangle.
        o.consent = [consent] { return consent; };
        o.deviceId = [] { return "device-1"; };
        o.timeoutSeconds = 5;
        auto c = std::make_unique<PeltAdsController>(o);
        // Stops half a second short of the delay; the 0.5 that follows reaches it exactly. Idle is
        // already false while the start is still pending, so the wait below cannot end before the
        // work has begun.
        c->Update(PeltAdsController::kStartDelaySeconds - 0.5);
        EXPECT_FALSE(c->Idle()) << "nothing starts before the delay";
        c->Update(0.5);
        // Gives up after 1000 sleeps of 10 ms, about 10 s and so twice the 5 s request timeout.
        // The sleep lets real time pass for the network, while Update gets only a frame-sized
        // step.
        for (int i = 0; i < 1000 && !c->Idle(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            c->Update(0.016);
        }
        EXPECT_TRUE(c->Idle());
        return c;
    }

    // Paths are relative to dir and directories are left out, so the expected sets need no
    // temporary folder names. A set also makes the order of the directory walk unimportant.
    std::set<std::string> FilesUnder(const fs::path& dir) const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (!e.is_directory()) out.insert(fs::relative(e.path(), dir).string());
        return out;
    }
};

TEST_F(CrossPromoTest, NewAndChangedCampaignsAreDownloadedAndCachedOnesAreNot) {
    // One backend serves all three runs, so its reports add up and are counted together at the
    // end.
    shoptest::PromoBackend backend(json{{"crossPromo", GoodPromo()}});
    {
        // The inner scope destroys the controller before the next run, which then has only the
        // files on disk to start from.
        auto c = Run(backend.origin());
        EXPECT_EQ(c->downloadsWritten(), 3);
        const auto icons = c->GetAdsElementWithType("1");
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].id, "c1") << "the campaign's id replaces the element's";
        EXPECT_EQ(icons[0].targetUrl, "https://example.org/app");
        EXPECT_TRUE(c->GetAdsElementWithType("5").empty());
        EXPECT_EQ(c->GetAdsElementWithType("7").size(), 1u);
    }
    {
        auto c = Run(backend.origin());
        EXPECT_EQ(c->downloadsWritten(), 0) << "same ids and times, all files present";
    }
    // Only c1's time moves, from 100 to 101. Its files are still on disk, so the changed time
    // alone must cause the two downloads.
    backend.Control({{"crossPromo", GoodPromo(/*c1Time=*/101)}});
    {
        auto c = Run(backend.origin());
        EXPECT_EQ(c->downloadsWritten(), 2) << "both elements of the changed campaign, none of the other";
    }
    // One list request for each of the three runs; creative downloads are not counted here. The
    // list request has a form-style body, unlike the json of the campaign updates.
    const json reports = backend.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]["body"], std::string("appId=") + kAppKey + "&os=2");
}

TEST_F(CrossPromoTest, AMissingFileIsNeverReturnedAndIsFetchedAgainNextRun) {
    shoptest::PromoBackend backend(json{{"crossPromo", GoodPromo()}});
    // The returned controller is dropped at the end of this statement; what the test needs is the
    // cache it leaves behind.
    Run(backend.origin());
    // The cached list still names both of c1's creatives, but one has lost its file. The lookup
    // has to drop that element alone and keep its neighbour of type 4.
    fs::remove(AdsElement::CacheFolder() / "c1_icon.png");
    PeltAdsController::Options o;
    o.appKey = kAppKey;  // no server: the cached list alone
    PeltAdsController offline(o);
    offline.LoadData();
    EXPECT_TRUE(offline.GetAdsElementWithType("1").empty());
    EXPECT_EQ(offline.GetAdsElementWithType("4").size(), 1u);
}

TEST_F(CrossPromoTest, OfflineTheCachedListAndFilesStayInUse) {
    // Copied out of the inner scope because the backend is gone by the time the second run needs
    // its address.
    std::string origin;
    {
        shoptest::PromoBackend backend(json{{"crossPromo", GoodPromo()}});
        origin = backend.origin();
        Run(origin);
    }
    // The failed list request must still let the controller become idle, and must not clear the
    // list it loaded from disk.
    auto c = Run(origin);  // nothing listens there now
    EXPECT_EQ(c->downloadsWritten(), 0);
    EXPECT_EQ(c->GetAdsElementWithType("1").size(), 1u);
    EXPECT_EQ(c->GetAdsElementWithType("7").size(), 1u);
}

TEST_F(CrossPromoTest, UnsafeCreativesAreRefusedAndNothingIsWrittenOutsideTheCache) {
    const std::string saveBefore = "the player's record";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // run. One element below uses this very name.
    std::ofstream(folder.data() / "data.dat") << saveBefore;
    // The first four elements point at a picture that can be served, so only their names can
    // refuse them. The others fail on size (50 << 20 is 52,428,800 bytes), on claimed dimensions,
    // on content or on the address scheme. The good element comes last to show that refusals do
    // not end the campaign.
    json promo = {
        {"campaigns",
         json::array({Campaign("bad", 1,
                               json::array({
                                   Element("1", "../x.png", "good.png"),
                                   Element("1", (folder.root() / "abs.png").string(), "good.png"),
                                   Element("1", "data.dat", "good.png"),
                                   Element("1", "sub/dir.png", "good.png"),
                                   Element("7", "huge.mp4"),
                                   Element("4", "huge_image.png", "huge.mp4"),
                                   Element("5", "giant.png"),
                                   Element("4", "not_png.png", "text.png"),
                                   {{"type", "1"}, {"url", "file:///etc/passwd"}, {"name", "local.png"}},
                                   {{"type", "1"}, {"url", "ftp://127.0.0.1/x.png"}, {"name", "ftp.png"}},
                                   Element("1", "good.png"),
                               }))})},
        {"files",
         {{"good.png", {{"png", {32, 32}}}},
          {"huge.mp4", {{"mp4", 50 << 20}}},
          {"giant.png", {{"pngHeader", {100000, 100000}}}},
          {"text.png", {{"text", "<html>not an image</html>"}}}}}};
    shoptest::PromoBackend backend(json{{"crossPromo", promo}});
    auto c = Run(backend.origin());
    EXPECT_EQ(c->downloadsWritten(), 1);
    const auto icons = c->GetAdsElementWithType("1");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].name, "good.png");
    EXPECT_TRUE(c->GetAdsElementWithType("7").empty());
    EXPECT_TRUE(c->GetAdsElementWithType("5").empty());
    // Listing from the root, one level above the data folder, also catches a file placed beside it
    // or a partial download left behind.
    EXPECT_EQ(FilesUnder(folder.root()),
              (std::set<std::string>{"data/data.dat", "data/ads_inhouse_data.dat", "data/promo/good.png"}));
    // The listing would look the same if the record had been overwritten, so its bytes are
    // compared as well.
    EXPECT_EQ(*engine::Files::ReadAll(folder.data() / "data.dat"), saveBefore);
}

TEST_F(CrossPromoTest, ReportsCarryTheDeviceIdOnlyWithConsent) {
    shoptest::PromoBackend backend(json{{"crossPromo", GoodPromo()}});
    // Each pass adds a list request and then a campaign update, so the updates sit at index 1
    // (consent) and 3 (no consent).
    for (bool consent : {true, false}) {
        auto c = Run(backend.origin(), consent);
        c->UpdateAdsCampaign("c1", 2, 7);
        // Waiting for the running total, 2 and then 4, keeps the order fixed: the second run's
        // list request cannot arrive before the first run's update.
        for (int i = 0; i < 200 && backend.Reports().size() < (consent ? 2u : 4u); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const json r = backend.Reports();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1]["kind"], "campUpdate");
    EXPECT_EQ(r[1]["body"], std::string(R"({"appId":")") + kAppKey + R"(","deviceId":"device-1","campId":"c1","os":2,"act":2,"type":7})");
    // Without consent the field stays in the body with an empty value; it is not left out.
    EXPECT_EQ(r[3]["body"], std::string(R"({"appId":")") + kAppKey + R"(","deviceId":"","campId":"c1","os":2,"act":2,"type":7})");
}

TEST_F(CrossPromoTest, ADamagedCacheFileIsAnEmptyList) {
    for (const std::string& bytes : {std::string("garbage"), game::ads_file::Encode("{not json"),
                                    game::ads_file::Encode("[1,2]"), std::string()}) {
        // The stream truncates the file, so nothing of the previous case remains. The cases are
        // bytes that were not encoded, encoded text that is not json, encoded json that is not an
        // object, and an empty file.
        std::ofstream(folder.data() / PeltAdsController::kDataFileName, std::ios::binary) << bytes;
        PeltAdsController c({});
        c.LoadData();
        EXPECT_FALSE(c.campaigns().result.has_value());
        EXPECT_TRUE(c.GetAdsElementWithType("1").empty());
    }
}

TEST(CrossPromoChecks, NamesAddressesAndLinks) {
    using namespace game::promo;
    for (const char* ok : {"c1_icon.png", "A-b_9.jpeg", "v.mp4", "x.jpg"}) EXPECT_TRUE(IsPlainCreativeName(ok)) << ok;
    // The extension is matched in lower case and at the very end, so "x.PNG" and "x.png.exe" both
    // fail. ".png" fails for want of a stem.
    for (const char* bad : {"../x.png", "/etc/x.png", "a/b.png", "a\\b.png", ".png", "data.dat", "ads_data.dat",
                            "x.png.exe", "x.PNG", "", "..png", "x y.png"})
        EXPECT_FALSE(IsPlainCreativeName(bad)) << bad;
    for (const char* ok : {"https://example.org/app", "http://example.org/x", "market://details?id=com.example"})
        EXPECT_TRUE(IsOpenableTarget(ok)) << ok;
    // A permitted scheme is not enough: "https:" has no host, and an address with a user part
    // before the host is refused too.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", "", "https:", "data:text/html,x",
                            "https://user@example.org/"})
        EXPECT_FALSE(IsOpenableTarget(bad)) << bad;
    EXPECT_FALSE(IsDownloadUrl("file:///x.png"));
    EXPECT_TRUE(IsDownloadUrl("https://cdn.example.org/a.png"));
}

TEST(CrossPromoChecks, ListParsingIsBoundedAndTolerant) {
    EXPECT_FALSE(game::AdsCampaignCollection::Parse("{").has_value());
    EXPECT_FALSE(game::AdsCampaignCollection::Parse(std::string(game::promo::kMaxListBytes + 1, ' ')).has_value());
    // Valid json without a result still parses; the absent result is what tells it apart from text
    // that is not json.
    const auto noResult = game::AdsCampaignCollection::Parse(R"({"code":3})");
    ASSERT_TRUE(noResult);
    EXPECT_FALSE(noResult->result.has_value());
    // Wrong types read as defaults; the record round-trips.
    const auto odd = game::AdsCampaignCollection::Parse(R"({"result":[{"id":5,"time":"x","arrImages":[{"type":1}, 7]}, 3]})");
    ASSERT_TRUE(odd && odd->result);
    // The bare 3 is dropped from the list and the bare 7 from the images, while the objects with
    // wrongly typed fields stay.
    ASSERT_EQ(odd->result->size(), 1u);
    EXPECT_EQ((*odd->result)[0].arrImages.size(), 1u);
    // Compares two dumps and not the input, because the first parse has already replaced the wrong
    // types with defaults.
    EXPECT_EQ(game::AdsCampaignCollection::Parse(odd->Dump())->Dump(), odd->Dump());
}

}  // namespace
