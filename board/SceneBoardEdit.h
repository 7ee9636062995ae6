#pragma once
// The info bar's and the inventory's board changes on the scene's board: records and their views
// together. Items that come onto the board fly in from `from` (the bar, the inventory button).
#include "board/InfoBarActions.h"
#include "engine/Math.h"

namespace game {

class BoardController;

class SceneBoardEdit : public BoardEdit {
public:
    // `select`: a placed item becomes the board's selection (an undone sale), else it only lands.
    SceneBoardEdit(BoardController& board, engine::Vec2 from, bool select)
        : board_(board), from_(from), select_(select) {}
    std::vector<IngameItemData>& List() override;
    void Remove(const std::string& instanceId) override;
    void Place(const IngameItemData& record) override;
    void Changed(const std::string& instanceId) override;

private:
    BoardController& board_;
    engine::Vec2 from_;
    bool select_ = false;
};

}  // namespace game
