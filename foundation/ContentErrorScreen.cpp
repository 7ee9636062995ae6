/*
 * Builds a full-screen message when a content text cannot be used, and keeps a handle to it in one
 * function-local static. The show call logs first and returns if that handle still resolves, so
 * repeated failures leave a single screen naming the first file. Canvas, backdrop and label hang
 * under one root object.
 */
#include "foundation/ContentErrorScreen.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace game {

namespace {
constexpr const char* kScreenName = "ContentErrorScreen";
constexpr int kAboveEverything = 30000;

// Wrapping the static in a function creates the handle on first use, and a null Get() is read as
// no screen being up.
engine::Handle<engine::GameObject>& Shown() {
    static engine::Handle<engine::GameObject> screen;
    return screen;
}

engine::GameObject* Stretched(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform.anchorMin = {0, 0};
    go->transform.anchorMax = {1, 1};
    go->transform.anchoredPosition = {0, 0};
    go->transform.sizeDelta = {0, 0};
    return go;
}
}  // namespace

std::string ContentErrorMessage(const std::string& file) {
    return "The game cannot start.\n\nIts content file \"" + file +
           "\" is damaged or missing.\n\nPlease reinstall the game.";
}

bool ContentErrorScreenShown() { return Shown().Get() != nullptr; }

void ShowContentErrorScreen(const std::string& file, const std::string& detail) {
    engine::Log().critical("content file \"{}\" is damaged, loading stops: {}", file, detail);
    if (ContentErrorScreenShown()) return;
    engine::GameObject* root = Stretched(kScreenName, nullptr);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = kAboveEverything;
    root->AddComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root->AddComponent<engine::ui::GraphicRaycaster>();
    auto* backdrop = Stretched("Backdrop", root)->AddComponent<engine::ui::Image>();
    backdrop->color = {0.12f, 0.1f, 0.14f, 1};  // opaque: it also swallows every tap
    engine::GameObject* label = Stretched("Message", root);
    // With stretched anchors a negative size delta is a margin: the label is 160 units narrower
    // and 400 shorter than its parent in total.
    label->transform.sizeDelta = {-160, -400};
    auto* text = label->AddComponent<engine::ui::Text>();
    text->text = ContentErrorMessage(file);
    text->font = "DejaVuSans-Bold";
    text->fontSize = 56;
    text->alignment = engine::ui::TextAnchor::MiddleCenter;
    text->richText = false;  // the file name is shown as it is
    text->raycastTarget = false;
    engine::Engine::Get().DontDestroyOnLoad(root);
    // Stored last, so ContentErrorScreenShown turns true once the whole screen is built.
    Shown() = engine::Handle<engine::GameObject>(root);
}

}  // namespace game
