// The store stand-in: its ledger of unconfirmed transactions, re-delivery at start, refusals, the
// pending outcome, and the settings and ledger files it reads (bounded and validated).
#include "../engine/TestEngine.h"

#include "engine/Files.h"
#include "platform/Store.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::PurchaseFailureReason;
using platform::Store;
using platform::StoreTransaction;

namespace {

// Records each store callback in a list, so the tests can check both what was reported and how
// often. The lists survive Start; a test that restarts clears them itself when it needs a fresh
// count.
struct StoreTest : enginetest::EngineFixture {
    std::vector<StoreTransaction> completed;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failed;
    std::vector<std::string> deferred;
    const std::vector<platform::StoreProductDefinition> products = {{"p.one", 0.99}, {"p.two", 4.5}};

    Store& store() { return Store::Instance(); }

    void SetUp() override {
        EngineFixture::SetUp();
        store().Reset();
    }
    void TearDown() override {
        store().Reset();
        EngineFixture::TearDown();
    }
    // A process start: a fresh store over the same files.
    void Start(double initDelay = 0) {
        // Restart drops the running state but keeps the ledger. The delays are set before
        // Initialize, which may then override them from the settings file. With a delay of 0 the
        // single step is enough to make the store ready and deliver what the ledger holds.
        store().Restart();
        store().settings().initDelay = initDelay;
        store().settings().purchaseDelay = 0.1;
        Store::Listener l;
        l.completed = [this](const StoreTransaction& tx) { completed.push_back(tx); };
        l.failed = [this](const platform::StoreProduct& p, PurchaseFailureReason r) { failed.emplace_back(p.id, r); };
        l.deferred = [this](const platform::StoreProduct& p) { deferred.push_back(p.id); };
        store().Initialize(products, std::move(l));
        eng->Step(0.016);
    }
    void Wait(double s) { eng->StepFor(s, 0.05); }
    void WriteFile(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
};

}  // namespace

// A transaction stays in the ledger until it is confirmed, so a crash between payment and reward
// cannot lose it. The id stays the same on each delivery, which lets the receiver recognise a
// repeat.
TEST_F(StoreTest, AnUnconfirmedTransactionIsDeliveredAgainAtEveryStartUntilConfirmed) {
    Start();
    store().Purchase("p.two");
    Wait(0.2);
    ASSERT_EQ(completed.size(), 1u);
    // A copy, because the list is cleared below while the id is still needed.
    const StoreTransaction tx = completed.front();
    EXPECT_EQ(tx.productId, "p.two");
    EXPECT_EQ(tx.localizedPrice, "$4.50");
    EXPECT_TRUE(Store::IsPlainId(tx.transactionId));
    // Two starts show that delivery alone does not remove the entry.
    for (int start = 0; start < 2; ++start) {
        completed.clear();
        Start();
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(completed.front().transactionId, tx.transactionId);
    }
    EXPECT_TRUE(store().ConfirmPendingPurchase(tx.transactionId));
    EXPECT_FALSE(store().ConfirmPendingPurchase(tx.transactionId));  // held no more
    completed.clear();
    Start();
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(store().charged().size(), 1u);  // one payment, however often delivered
}

TEST_F(StoreTest, RefusalsBeforeReadyForUnknownProductsAndWhileAPurchaseRuns) {
    // The store needs 1 second to get ready and Start steps only 0.016, so the first purchase is
    // refused at once.
    Start(1.0);
    store().Purchase("p.one");
    EXPECT_FALSE(store().LocalizedPrice("p.one"));  // not ready: no prices either
    Wait(1.1);
    // The store is ready now. The unknown product is refused without starting anything, p.one
    // begins its 0.1 second purchase, and p.two meets that running purchase. The p.one entry among
    // the failures is the early attempt.
    store().Purchase("p.unknown");
    store().Purchase("p.one");
    store().Purchase("p.two");
    Wait(0.3);
    const std::vector<std::pair<std::string, PurchaseFailureReason>> expected = {
        {"p.one", PurchaseFailureReason::PurchasingUnavailable},
        {"p.unknown", PurchaseFailureReason::ProductUnavailable},
        {"p.two", PurchaseFailureReason::ExistingPurchasePending},
    };
    EXPECT_EQ(failed, expected);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed.front().productId, "p.one");
}

// A pending purchase is neither completed nor charged; the payment is counted only when the next
// start approves it.
TEST_F(StoreTest, APendingPurchaseIsApprovedAndDeliveredAtTheNextStart) {
    Start();
    store().settings().outcome = Store::Outcome::Pending;
    store().Purchase("p.one");
    Wait(0.2);
    EXPECT_EQ(deferred, std::vector<std::string>{"p.one"});
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(store().charged().empty());
    // The deferred purchase still occupies the store, so even a different product is refused.
    store().Purchase("p.two");
    Wait(0.1);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front().second, PurchaseFailureReason::ExistingPurchasePending);
    Start();
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(store().charged().size(), 1u);
}

// The ledger entry has to be written before the purchase counts. Otherwise a payment could exist
// that no later start would deliver.
TEST_F(StoreTest, APurchaseTheLedgerCannotRecordIsNotTaken) {
    Start();
    // Returning false makes the file write fail. The hook is removed again before the checks, so
    // that it cannot affect later writes.
    engine::Files::SetFaultHook([](engine::WriteStage, const std::filesystem::path&) { return false; });
    store().Purchase("p.one");
    Wait(0.2);
    engine::Files::SetFaultHook({});
    EXPECT_TRUE(completed.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front().second, PurchaseFailureReason::Unknown);
    EXPECT_TRUE(store().charged().empty());
}

TEST_F(StoreTest, TheLedgerFileIsBoundedAndOnlyPlainIdsAreDelivered) {
    std::string many = R"({"transactions":[)";
    // Builds 70 well-formed entries, T0 to T69, so that only the entry limit of 64 can hold any
    // back.
    for (int i = 0; i < 70; ++i) {
        if (i) many += ",";
        many += R"({"id":"T)";
        many += std::to_string(i);
        many += R"(","product":"p.one"})";
    }
    many += "]}";
    struct Row {
        const char* name;
        std::string text;
        size_t delivered;
    };
    // The oversized text is one byte over the limit. In the bad-entries row only T3 passes: the
    // others have a path or a space in the id, a path as product, no product, or a number as id.
    // One bad entry does not discard its neighbours.
    const std::vector<Row> rows = {
        {"not JSON", "{{{", 0},
        {"not an object", "[1,2]", 0},
        {"too large", std::string(Store::kMaxLedgerBytes + 1, ' '), 0},
        {"bad entries skipped",
         R"({"transactions":[{"id":"../x","product":"p.one"},{"id":"a b","product":"p.one"},{"id":"T1","product":"/etc/passwd"},)"
         R"({"id":"T2"},{"id":7,"product":"p.one"},{"id":"T3","product":"p.two","price":"$1"}]})",
         1},
        {"at most 64 entries", many, Store::kMaxLedgerEntries},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Written before Start, since the ledger is read as the store starts. Each row overwrites
        // the file, so nothing carries over from the row before.
        WriteFile(Store::kLedgerFile, row.text);
        completed.clear();
        Start();
        EXPECT_EQ(completed.size(), row.delivered);
    }
}

TEST_F(StoreTest, TheSettingsFileChoosesTheAnswerAndBadValuesAreIgnored) {
    WriteFile(Store::kSettingsFile,
              R"({"outcome":"fail","fail_reason":"SignatureInvalid","currency":"EUR","init_delay_s":-4,"purchase_delay_s":0.1,)"
              R"("crash_at":"nowhere","extra":1})");
    Start();
    EXPECT_EQ(store().settings().initDelay, 0.0);  // -4 refused; the value set before stays
    // An unknown crash point counts as none, and the unknown "extra" key does not invalidate the
    // rest of the file.
    EXPECT_EQ(store().settings().crashAt, platform::StoreCrashPoint::None);
    // 0.99 in euros takes a decimal comma and puts the symbol after a space; dollars and pounds
    // put it in front and use a point.
    EXPECT_EQ(store().LocalizedPrice("p.one"), "0,99 \u20ac");
    store().Purchase("p.one");
    Wait(0.2);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front().second, PurchaseFailureReason::SignatureInvalid);
    EXPECT_EQ(Store::FormatPrice(1.5, "GBP"), "\u00a31.50");
    // A negative price is shown as zero, not with a minus sign.
    EXPECT_EQ(Store::FormatPrice(-3, "USD"), "$0.00");
}
