#pragma once
// Where an object sits: the interface rectangle (anchors, pivot, offsets) and its local
// position, scale and rotation.
#include "engine/Math.h"

namespace engine {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec3 localPosition{};
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about the view axis

    // Offsets of the rectangle's corners from its anchors, derived as the original toolkit does.
    Vec2 OffsetMin() const {
        return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
    }
    Vec2 OffsetMax() const {
        return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vec2 v) {
        Vec2 offsetMax = OffsetMax();
        sizeDelta = {offsetMax.x - v.x, offsetMax.y - v.y};
        anchoredPosition = {v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y};
    }
    void SetOffsetMax(Vec2 v) {
        Vec2 offsetMin = OffsetMin();
        sizeDelta = {v.x - offsetMin.x, v.y - offsetMin.y};
        anchoredPosition = {offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y};
    }
};

}  // namespace engine
