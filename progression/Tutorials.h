#pragma once
// Tutorials by id: which template each one opens, the opener every screen uses ("not recorded yet:
// record the id, build the template"), and the two analytics funnels the steps report to.
//
// A tutorial is a template (data/templates/<name>.json) whose root holds a StepMachine; its steps
// are the root's children in order, each carrying one step kind (GreetingTutorialState,
// ConversationTutorialState, TimeDelayTutorialState, WaitPanelDiscoveryTutorial, or a listener
// step of the board) and optionally action components and a TutorialFocus. A new tutorial is a
// template plus one row in the catalogue (Tutorials.cpp, kCatalogue). See data/templates/README.md.
#include "engine/GameObject.h"

#include <string>
#include <vector>

namespace game {

class Tutorials {
public:
    // The template of a tutorial id, or empty when none is registered.
    static std::string TemplateOf(const std::string& id);
    // Adds (or replaces) a tutorial (tests and later content).
    static void Register(const std::string& id, const std::string& templateName);
    static std::vector<std::string> Ids();

    // The opener: when `id` is not recorded, records it and builds its template (over the open
    // screen, or under `parent`). The id is recorded when the tutorial opens, so a player who
    // quits half-way never sees it again. Returns the template's root, or null when the id was
    // already recorded or the template could not be built.
    static engine::GameObject* TryOpen(const std::string& id, engine::GameObject* parent = nullptr);
    // The same with a template named by the screen instead of the catalogue.
    static engine::GameObject* TryOpen(const std::string& id, const std::string& templateName, engine::GameObject* parent);
    // The opener of the room's, the panels' and the stories' tutorials: as TryOpen, but with the
    // guided tutorials switched off (scripted runs) the id is recorded and nothing is built.
    static engine::GameObject* OpenGuided(const std::string& id, const std::string& templateName = {},
                                          engine::GameObject* parent = nullptr);
    // The story of a level record's StoryID: empty for none or for a name that is not a plain id.
    static std::string StoryOf(const std::string& storyId);
    // Builds the template of an id the caller has already recorded (the board records first).
    // Null, with one log line, when the id has no template.
    static engine::GameObject* Show(const std::string& id, engine::GameObject* parent = nullptr);
    // Whether a tutorial built here is still on screen. The board's requests that come while one
    // is open wait and open in turn, so two dark layers never stack.
    static bool IsOpen();
    // Off, the board's (and the room's, panels' and stories') tutorials are recorded as usual but none is built (scripted tests of the
    // board that do not play its tutorials). On by default.
    static void SetBoardTutorialsShown(bool shown);
    static bool BoardTutorialsShown();
};

// The tutorial funnel of the in-house backend: numbered steps, each sent once (its name, or the id
// given in the table, is recorded with the tutorials) except the order steps sent on every finish.
struct FunnelStep {
    int number;
    const char* name;
    const char* recordedAs;  // null: the name itself; "" : sent every time, not recorded
};
const std::vector<FunnelStep>& FunnelSteps();
// Sends funnel step `number` unless it is recorded; false when it was not sent (recorded already,
// or no such step). An opener whose tutorial id is the step's record (steps 1 and 3) has just
// tested and recorded it, and says so with `recordedByOpener`.
bool SendFunnelStep(int number, bool recordedByOpener = false);

// The guide funnel of the analytics service: sent each time, never recorded. False (and a log
// line) for a name that is not a guide step.
const std::vector<std::string>& GuideSteps();
bool SendGuideStep(const std::string& step);

// Registers the tutorial components with the templates and installs the board's tutorial host.
void RegisterTutorials();

}  // namespace game
