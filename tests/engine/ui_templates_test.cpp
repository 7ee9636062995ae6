/*
 * Exercises the engine's JSON templates: a tree built from a document in memory, documents that
 * must be refused, and templates that include others from disk. A test component registered by
 * name receives fields, object references and event calls, and records them so that the assertions
 * can read back what happened and when. The fixture creates the engine and then registers the
 * component, so the documents can use it. The test with files also swaps the shared data path for
 * a temporary directory, clearing the template cache after the swap and again after the old path
 * is restored.
 */
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Templates.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A game-side component as the game would register it.
class TestPanel : public Component {
public:
    float speed = 0;
    std::string title;
    Handle<GameObject> content;
    Handle<ui::Text> label;
    // Copy of speed taken in Awake. The start value -1 tells "Awake has not run" apart from a
    // speed left at its default of 0.
    float speedAtAwake = -1;
    int closes = 0;
    std::vector<bool> toggled;
    std::vector<float> slid;
    void Awake() override { speedAtAwake = speed; }
    void OnClickClose() { ++closes; }
    void OnToggle(bool on) { toggled.push_back(on); }
    void OnSlide(float v) { slid.push_back(v); }
};

// The strings are the names documents use. "TestPanel.OnClickClose" in an event resolves through
// the type name and the method name given here, so they must match the text in Panel().
void RegisterTestPanel() {
    Templates::Register<TestPanel>("TestPanel")
        .Field("speed", &TestPanel::speed)
        .Field("title", &TestPanel::title)
        .Field("content", &TestPanel::content)
        .Field("label", &TestPanel::label)
        .Method("OnClickClose", &TestPanel::OnClickClose)
        .Method("OnToggle", &TestPanel::OnToggle)
        .Method("OnSlide", &TestPanel::OnSlide);
}

// Returns a fresh document on each call, so a test may edit its copy. The error cases reach in by
// index: children[1] is Close, and its components[1] is the Button. Reordering the text means
// changing those paths too. The panel's references name descendants that come after it in the
// document.
Json Panel() {
    return Json::parse(R"({
      "name": "Panel",
      "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
      "components": [ { "type": "TestPanel", "speed": 2.5, "title": "Hi", "content": "Body/List", "label": "Body/Label" } ],
      "children": [
        { "name": "Body", "children": [
          { "name": "List", "active": false },
          { "name": "Label", "components": [ { "type": "Text", "text": "x", "alignment": "MiddleCenter" } ] }
        ] },
        { "name": "Close", "rect": { "pos": [10, 20], "size": [80, 80] },
          "components": [ { "type": "Image", "sprite": "button", "imageType": "Sliced", "color": "#FF000080" },
                          { "type": "Button", "onClick": [ { "target": "", "call": "TestPanel.OnClickClose" } ] } ] },
        { "name": "Switch", "components": [
          { "type": "Toggle", "onValueChanged": [ { "call": "TestPanel.OnToggle" }, { "call": "TestPanel.OnClickClose" } ] },
          { "type": "Slider", "maxValue": 10, "onValueChanged": [ { "call": "TestPanel.OnSlide" } ] } ] }
      ]
    })");
}

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(std::make_unique<FakeClock>());
        RegisterTestPanel();
    }
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(TemplatesTest, BuildsTreeSetsFieldsBeforeAwakeAndBindsButtons) {
    GameObject* root = Templates::InstantiateJson(Panel(), nullptr, "Panel");
    ASSERT_NE(root, nullptr);
    auto* panel = root->GetComponent<TestPanel>();
    ASSERT_NE(panel, nullptr);
    // Awake saw 2.5, so the fields were filled in first; had Awake come first, it would have
    // copied 0.
    EXPECT_FLOAT_EQ(panel->speedAtAwake, 2.5f);
    EXPECT_EQ(panel->title, "Hi");
    EXPECT_EQ(panel->content.Get(), root->Find("Body/List"));
    EXPECT_FALSE(root->Find("Body/List")->activeSelf());
    // The path has the same form as for content, but the field's type decides the result: a Text
    // handle gets the component on that object, not the object.
    EXPECT_EQ(panel->label.Get(), root->Find("Body/Label")->GetComponent<ui::Text>());
    EXPECT_EQ(panel->label->alignment, ui::TextAnchor::MiddleCenter);
    auto* close = root->Find("Close");
    EXPECT_EQ(close->transform.anchoredPosition, (Vec2{10, 20}));
    auto* img = close->GetComponent<ui::Image>();
    EXPECT_EQ(img->type, ui::ImageType::Sliced);
    // The last two digits of "#FF000080" are the alpha, 0x80 = 128 out of 255.
    EXPECT_NEAR(img->color.a, 128 / 255.0f, 1e-6);
    close->GetComponent<ui::Button>()->Press();
    EXPECT_EQ(panel->closes, 1);
    // Value events pass their value to methods that take one; others are just called.
    auto* sw = root->Find("Switch");
    sw->GetComponent<ui::Toggle>()->SetIsOn(true);
    sw->GetComponent<ui::Slider>()->SetValue(4);
    EXPECT_EQ(panel->toggled, std::vector<bool>{true});
    // One call came from the Close button, the second from the toggle's second listener, which
    // takes no argument and is called without the bool.
    EXPECT_EQ(panel->closes, 2);
    EXPECT_EQ(panel->slid, std::vector<float>{4});
    EXPECT_EQ(Templates::TypeNameOf(*panel), "TestPanel");
}

TEST_F(TemplatesTest, UnknownNamesFailAndLeaveNothingBehind) {
    // One way to break the panel. The message is only a fragment of the error text, so wording
    // around it may change freely.
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"component", [](Json& j) { j["components"].push_back({{"type", "NoSuchThing"}}); }, "unknown component type 'NoSuchThing'"},
        {"field", [](Json& j) { j["components"][0]["sped"] = 1; }, "TestPanel.sped: unknown field"},
        {"child", [](Json& j) { j["components"][0]["content"] = "Body/Nope"; }, "unknown child name 'Body/Nope'"},
        {"method", [](Json& j) { j["children"][1]["components"][1]["onClick"][0]["call"] = "TestPanel.Nope"; }, "no method 'Nope'"},
        {"signature", [](Json& j) { j["children"][1]["components"][1]["onClick"][0]["call"] = "TestPanel.OnToggle"; },
         "does not take this event's value"},
        {"node key", [](Json& j) { j["children"][0]["colour"] = 1; }, "unknown node key 'colour'"},
        {"field type", [](Json& j) { j["components"][0]["speed"] = "fast"; }, "expects a number"},
        {"enum", [](Json& j) { j["children"][1]["components"][0]["imageType"] = "Tiled"; }, "no value 'Tiled'"},
        {"rect", [](Json& j) { j["rect"]["width"] = 3; }, "unknown rect key"},
        {"depth",
         [](Json& j) {
             // Each pass replaces the node's children with a single new child and steps down into
             // it, giving 300 levels below Body. The first pass also drops List and Label, which
             // the panel refers to, so the depth error must surface before those names are
             // reported missing.
             Json* node = &j["children"][0];
             for (int i = 0; i < 300; ++i) node = &((*node)["children"] = Json::array({{{"name", std::to_string(i)}}}))[0];
         },
         "objects nest deeper than 100 levels"},
    };
    for (const auto& c : cases) {
        Json j = Panel();
        c.edit(j);
        try {
            Templates::InstantiateJson(j, nullptr, "Panel");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // Checked after each case, so a half-built tree left in the scene is blamed on the edit
        // that caused it.
        EXPECT_TRUE(Engine::Get().activeScene().roots().empty()) << c.what;
    }
}

TEST_F(TemplatesTest, NestedTemplatesFromFilesAndDestroyAfterDelay) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tmpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the templates are read.
    std::ofstream(dir / "templates" / "Outer.json") << R"({ "name": "Outer", "children": [
        { "template": "Inner", "name": "First", "rect": { "pos": [5, 0] } },
        { "template": "Inner", "active": false } ] })";
    std::ofstream(dir / "templates" / "Inner.json") << R"({ "name": "Inner", "rect": { "size": [30, 40] },
        "components": [ { "type": "TestPanel", "content": "Leaf" } ], "children": [ { "name": "Leaf" } ] })";
    std::ofstream(dir / "templates" / "Loop.json") << R"({ "name": "Loop", "children": [ { "template": "Loop" } ] })";
    const auto oldData = Files::DataPath();
    Files::SetDataPath(dir);
    Templates::ClearCache();

    EXPECT_EQ(Templates::List(), (std::vector<std::string>{"Inner", "Loop", "Outer"}));
    GameObject* outer = Templates::Instantiate("Outer");
    ASSERT_NE(outer, nullptr);
    GameObject* first = outer->Find("First");
    ASSERT_NE(first, nullptr);
    // The including node's keys are laid over the template's one by one: the size comes from
    // Inner.json, the position from Outer.json.
    EXPECT_EQ(first->transform.sizeDelta, (Vec2{30, 40}));
    EXPECT_EQ(first->transform.anchoredPosition, (Vec2{5, 0}));
    EXPECT_EQ(first->GetComponent<TestPanel>()->content.Get(), first->Find("Leaf"));
    EXPECT_FLOAT_EQ(first->GetComponent<TestPanel>()->speedAtAwake, 0);
    // The second instance gives no name and so keeps "Inner"; only its active flag is overridden.
    EXPECT_FALSE(outer->Find("Inner")->activeSelf());

    // An empty optional means no problem was found. Loop includes itself, so expanding it would
    // never end.
    EXPECT_NE(Templates::Check("Loop"), std::nullopt);
    EXPECT_EQ(Templates::Check("Outer"), std::nullopt);
    // By name, failure is a null result, unlike InstantiateJson, which throws. A name that climbs
    // out of the templates directory is refused even though Outer exists.
    EXPECT_EQ(Templates::Instantiate("../Outer"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Missing"), nullptr);

    Handle<GameObject> h(outer);
    Engine::Get().Destroy(outer, 0.5);
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 and the handle
    // goes empty.
    engine_->StepFor(0.4, 0.05);
    EXPECT_TRUE(h);
    engine_->StepFor(0.2, 0.05);
    EXPECT_FALSE(h);

    Files::SetDataPath(oldData);
    Templates::ClearCache();
    std::filesystem::remove_all(dir);
}
