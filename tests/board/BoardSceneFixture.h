#pragma once
// The merge scene built from its template over a fresh player record, headless, on a fake clock.
#include "BoardFixture.h"

#include "board/BaseItemController.h"
#include "board/BoardRegistration.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/ItemController.h"
#include "board/ItemIcons.h"
#include "engine/Templates.h"
#include "foundation/SmartPool.h"
#include "foundation/Startup.h"

namespace boardtest {

struct BoardSceneFixture : BoardFixture {
    game::GamePlayController* board = nullptr;
    engine::GameObject* scene = nullptr;

    // The record the scene starts from; a new player by default.
    virtual void PrepareRecord() {}

    void SetUp() override {
        BoardFixture::SetUp();
        engine::Templates::RegisterEngineTypes();
        game::RegisterGameComponents();
        game::RegisterBoard();
        engine::GameObject::Create("SmartPool")->AddComponent<game::SmartPool>();
        data().IIDOnBoard = dc->LoadFirstBoardData(0);
        data().IIDOnBoard1 = dc->LoadFirstBoardData(1);
        data().ListInitItemIDs = dc->LoadFirstDropsData();
        PrepareRecord();
        BuildScene();
    }
    void BuildScene() {
        scene = engine::Templates::InstantiateOrThrow("Merge");
        eng->Step(0.016);
        eng->StepFor(0.5, 0.05);  // the state's 100 ms, the build and its 0.1 s
        board = game::GamePlayController::Instance();
    }
    void TearDown() override {
        game::ResetServices();
        BoardFixture::TearDown();
    }

    // The view on a cell, or null.
    game::BaseItemController* ViewAt(game::Point p) {
        game::IHolder* cell = board->GetItemHolder(p);
        if (!cell || cell->IsEmptyHolder()) return nullptr;
        return dynamic_cast<game::BaseItemController*>(cell->GetIItem());
    }
    static bool Shown(game::BaseItemController* v, game::ITEM_EFFECT e) { return v && v->Effects()->IsShown(e); }
    int ActiveViews() {
        std::vector<game::ItemController*> all;
        for (auto* s : eng->scenes())
            for (const auto& root : s->roots()) root->GetComponentsInChildren(all);
        int n = 0;
        for (auto* v : all)
            if (v->gameObject().activeInHierarchy()) ++n;
        return n;
    }
    int AllViews() {
        std::vector<game::ItemController*> all;
        for (auto* s : eng->scenes())
            for (const auto& root : s->roots()) root->GetComponentsInChildren(all);
        return static_cast<int>(all.size());
    }
};

}  // namespace boardtest
