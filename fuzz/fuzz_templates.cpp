// Interface templates from any text: refused with a message or built and destroyed again, never
// a crash, whatever the nesting of objects or of templates within templates.
#include "FuzzSupport.h"

#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/Templates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto dir = fuzzing::ScratchFolder("templates");
    auto& eng = fuzzing::QuietEngine(dir);
    static engine::GameObject* scratch = [] {
        auto* go = engine::GameObject::Create("[Fuzz]");
        go->SetActive(false);
        return go;
    }();
    const std::string text = fuzzing::Text(data, size);
    const auto node = engine::TryParseJson<engine::Json>(text, "template");
    if (!node) return 0;
    try {
        if (engine::GameObject* root = engine::Templates::InstantiateJson(*node, scratch, "fuzz")) eng.DestroyImmediate(root);
    } catch (const std::exception&) {
        // refused with its message
    }
    return 0;
}
