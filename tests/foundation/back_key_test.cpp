// The back key closes the topmost open panel through its own close, and nothing when none is open.
#include "../engine/TestEngine.h"

#include "engine/ui/Events.h"
#include "foundation/BackKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

// Closing only notes the object's name. The panel stays as it was, so a test must hide or destroy
// it before the next one down can be reached.
struct FakePanel : engine::Component {
    std::vector<std::string>* closed = nullptr;
    bool open = true;
    void Register(bool withOpenTest) {
        // The callbacks are stored outside the component and may outlive it, so they hold a handle
        // that empties on destruction.
        engine::Handle<FakePanel> self(this);
        auto close = [self] {
            if (auto* p = self.Get()) p->closed->push_back(p->gameObject().name);
        };
        if (withOpenTest)
            BackKey::Add(*this, close, [self] { return self && self->open; });
        else
            BackKey::Add(*this, close);
    }
};

struct BackKeyTest : enginetest::EngineFixture {
    std::vector<std::string> closed;
    void SetUp() override {
        EngineFixture::SetUp();
        // Registrations are static and would carry over from one test to the next.
        BackKey::Clear();
        engine::GameObject::Create("Managers")->AddComponent<BackKeyController>();
    }
    void TearDown() override {
        BackKey::Clear();
        EngineFixture::TearDown();
    }
    // Registration order sets the stacking: the panel added last is the topmost.
    FakePanel* Panel(const std::string& name, bool withOpenTest = false) {
        auto* p = engine::GameObject::Create(name)->AddComponent<FakePanel>();
        p->closed = &closed;
        p->Register(withOpenTest);
        return p;
    }
    // Steps twice so the press has been handled before the test looks; one press must still close
    // a single panel.
    void Escape() {
        engine::ui::EventSystem::Current().KeyDown(engine::ui::Key::Escape);
        eng->Step(0.016);
        eng->Step(0.016);
    }
};

}  // namespace

// The second press passes the destroyed Reward and the hidden Inventory and reaches Level. Level
// is never removed, so the third press, which skips the inactive Skins, closes it again and makes
// three entries.
TEST_F(BackKeyTest, ClosesTheTopmostOpenPanelOnly) {
    Escape();  // nothing open: nothing happens
    EXPECT_TRUE(closed.empty());
    Panel("Level");
    auto* inventory = Panel("Inventory", true);
    auto* reward = Panel("Reward");
    Escape();
    EXPECT_EQ(closed, std::vector<std::string>{"Reward"});
    engine::Engine::Get().Destroy(&reward->gameObject());  // its close ends in its destruction
    inventory->open = false;                                // still in the scene, but hidden
    eng->Step(0.016);
    Escape();
    EXPECT_EQ(closed, (std::vector<std::string>{"Reward", "Level"}));
    // A switched-off panel is not open either.
    Panel("Skins")->gameObject().SetActive(false);
    Escape();
    EXPECT_EQ(closed.back(), "Level");
    EXPECT_EQ(closed.size(), 3u);
}

// Calls CloseTopmost directly, without a key press, to check that its result tells whether a panel
// was closed.
TEST_F(BackKeyTest, NoPanelMeansFalse) {
    EXPECT_FALSE(BackKey::CloseTopmost());
    auto* p = Panel("Only");
    EXPECT_TRUE(BackKey::CloseTopmost());
    engine::Engine::Get().Destroy(&p->gameObject());
    // Destroy takes effect during a step, so the panel is gone only after this one.
    eng->Step(0.016);
    EXPECT_FALSE(BackKey::CloseTopmost());
}
