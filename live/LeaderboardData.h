#pragma once
// The running server event's board as the game shows it: rows in rank order with the reward of
// their rank, and the player's own row.
#include <string>
#include <vector>

namespace game {

struct LeaderboardRow {
    std::string userId, username, avatar;
    int score = 0;
    int rank = 0;        // 1-based, the row's place
    std::string reward;  // the reward text of that rank (it stays with the rank when rows move)
};

// One row as a panel shows it.
struct LeaderboardElementData {
    int top = 0;
    std::string name, avatar;
    int score = 0;
    std::string reward;
};

struct LeaderboardData {
    std::vector<LeaderboardRow> userDatas;
    std::string username, avatar, reward;
    int score = 0;
    int top = 0;          // the player's 1-based rank; the number of rows when the board has no own row
    bool hasOwnRow = false;
};

}  // namespace game
