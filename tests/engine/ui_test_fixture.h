#pragma once
// A headless engine with one root canvas at the reference resolution, for interface tests.
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <memory>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::FakeClock>());
        engine::ui::Screen::SetSize(1080, 1920);
        engine::ui::EventSystem::Current().Reset();
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        engine::ui::EventSystem::Current().Reset();
        engine_.reset();
    }

    engine::GameObject* MakeCanvas(const std::string& name, int order) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::ui::Canvas>()->sortingOrder = order;
        go->AddComponent<engine::ui::CanvasScaler>();
        go->AddComponent<engine::ui::GraphicRaycaster>();
        return go;
    }
    // A box of `size` whose centre is at reference point (x, y) measured from the canvas centre.
    engine::GameObject* Box(const std::string& name, engine::GameObject* parent, float x, float y, float w = 200,
                            float h = 200) {
        auto* go = engine::GameObject::Create(name, parent);
        go->transform.anchoredPosition = {x, y};
        go->transform.sizeDelta = {w, h};
        go->AddComponent<engine::ui::Image>();
        return go;
    }
    // Screen point of a reference point relative to the centre (1080 x 1920 screen: the same units).
    static engine::Vec2 At(float x, float y) { return {540 + x, 960 - y}; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.0 / 60);
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* canvas = nullptr;
};
