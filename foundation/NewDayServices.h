#pragma once

namespace game {
// The new-day reset that the one-second clock runs once per day: today's daily orders and missions
// start again (the daily-order manager's reset restarts the missions), and the player record's purchase counts of today and the
// free-gift type chosen today are cleared.
class NewDayServices {
public:
    // In this order: daily orders (and missions), today's purchase counts, free gifts. A failing
    // step is logged and the rest still run.
    static void RunNewDayReset();
};

}  // namespace game
