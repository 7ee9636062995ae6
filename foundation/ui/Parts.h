#pragma once
// Showing and filling a panel's optional parts: a part the template does not have is skipped.
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace game {

inline void Show(const engine::Handle<engine::GameObject>& part, bool on) {
    if (engine::GameObject* go = part.Get()) go->SetActive(on);
}

inline void SetText(const engine::Handle<engine::ui::Text>& part, const std::string& text) {
    if (engine::ui::Text* label = part.Get()) label->text = text;
}

}  // namespace game
