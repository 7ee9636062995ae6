#pragma once
// Runs a job on the main thread once some real time has passed, from the frame loop: the
// completion path of the service stand-ins, which answer "later" as the real services do.
#include <functional>

namespace engine {

// Without a running engine (a command-line tool) the job runs at once.
void RunAfterRealtime(double seconds, std::function<void()> job);
// The same on game time: it stands still while the time scale is 0.
void RunAfterGameTime(double seconds, std::function<void()> job);

}  // namespace engine
