/*
 * Decides once, in each gated prop's Start, whether the prop is shown, from the player's level or
 * a finished task in DataController. InteractiveTimeLine then runs Bursts, a routine that
 * alternates playing and random pauses until its player is gone. The registration function exposes
 * these props, the furniture animations and the timeline player to templates; BigFuniture's part
 * list is resolved in a deferred step, since its paths may name objects that are not built yet.
 */
#include "renovation/RoomProps.h"

#include "engine/Random.h"
#include "engine/Templates.h"
#include "foundation/DataController.h"
#include "renovation/FunitureAnim.h"

#include <algorithm>

namespace game {

void InteractiveTimeLine::Start() {
    auto* dc = DataController::Instance();
    // WithLevel chooses which test counts: with it set and Level 3, a player at level 3 passes and
    // taskId is ignored. Without a data controller this prop is hidden, whereas UnlockWithTask
    // leaves its object alone.
    active_ = dc && (WithLevel ? dc->Level() >= Level : dc->IsDoneTask(taskId));
    if (!active_) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (!director) director = engine::Handle<engine::TimelinePlayer>(gameObject().GetComponent<engine::TimelinePlayer>());
    StartRoutine(Bursts());
}

engine::Routine InteractiveTimeLine::Bursts() {
    auto& random = engine::Random::Instance();
    co_await engine::WaitSeconds(random.Range(0.0f, kMaxPause));
    if (auto* d = director.Get()) {
        d->Play();
        d->Resume();
    }
    // With a 2-second timeline, each pass lets it run for 1.98 s, pauses it for up to 5 s and
    // resumes it.
    for (;;) {
        // Paused just before the end, so a timeline that holds its last frame can still move on.
        const double length = director ? director.Get()->duration() : 0;
        // The clamp keeps the wait at zero when the timeline is shorter than 0.02 s or the player
        // is missing.
        co_await engine::WaitSeconds(std::max(0.0, length - 0.02));
        if (auto* d = director.Get()) d->Pause();
        co_await engine::WaitSeconds(random.Range(0.0f, kMaxPause));
        if (auto* d = director.Get()) d->Resume();
        if (!director) co_return;  // nothing left to play
    }
}

// The choice is made once here; nothing in this class looks again when the level or task changes.
void UnlockWithTask::Start() {
    auto* dc = DataController::Instance();
    if (!dc) return;  // no record to judge by: the prop stays as the scene has it
    gameObject().SetActive(WithLevel ? dc->Level() >= Level : dc->IsDoneTask(taskId));
}

void RegisterRoomPropComponents() {
    using engine::Templates;
    Templates::Register<engine::TimelinePlayer>("TimelinePlayer").Field("clip", &engine::TimelinePlayer::clip);
    Templates::Register<FunitureAnim>("FunitureAnim")
        .Field("OverrideScale", &FunitureAnim::OverrideScale)
        .Field("Scale", &FunitureAnim::Scale)
        .Field("delay", &FunitureAnim::delay)
        .Field("unit", &FunitureAnim::unit)
        .Field("sprite", &FunitureAnim::sprite);
    Templates::Register<BigFuniture>("BigFuniture")
        .Field("animator", &BigFuniture::animator)
        .Custom("funitureAnims", [](BigFuniture& b, const engine::Json& j, engine::TemplateContext& ctx) {
            if (!j.is_array()) ctx.Fail("funitureAnims must be a list of paths");
            std::vector<std::string> paths;
            for (const auto& p : j) {
                if (!p.is_string()) ctx.Fail("funitureAnims must be a list of paths");
                paths.push_back(p.get<std::string>());
            }
            // The parts are found once the whole piece is built, before anything wakes.
            engine::Handle<BigFuniture> self(&b);
            // The context moves on to other objects before the deferred step runs, so the saved
            // location is put back for Fail to name this piece.
            const std::string where = ctx.where;
            // The handle guards against the piece being gone by then; ctx is captured by reference
            // and must outlive the deferred call.
            ctx.Defer([self, paths, where, &ctx] {
                ctx.where = where;
                BigFuniture* big = self.Get();
                if (!big) return;
                for (const auto& path : paths) {
                    auto* part = ctx.Resolve(path)->GetComponent<FunitureAnim>();
                    if (!part) ctx.Fail("'" + path + "' has no FunitureAnim");
                    big->funitureAnims.emplace_back(part);
                }
            });
        })
        .Method("PlayAnimOn", &BigFuniture::PlayAnimOn)
        .Method("PlayAnimOff", &BigFuniture::PlayAnimOff)
        .Method("PlayAnimFocus", &BigFuniture::PlayAnimFocus)
        .Method("PlayAnimOnLoop", &BigFuniture::PlayAnimOnLoop)
        .Method("PlayAnimOffLoop", &BigFuniture::PlayAnimOffLoop)
        .Method("PlayAnimFocusLoop", &BigFuniture::PlayAnimFocusLoop)
        .Method("SetBoolFalse", &BigFuniture::SetBoolFalse);
    Templates::Register<InteractiveTimeLine>("InteractiveTimeLine")
        .Field("taskId", &InteractiveTimeLine::taskId)
        .Field("WithLevel", &InteractiveTimeLine::WithLevel)
        .Field("Level", &InteractiveTimeLine::Level)
        .Field("director", &InteractiveTimeLine::director);
    Templates::Register<UnlockWithTask>("UnlockWithTask")
        .Field("taskId", &UnlockWithTask::taskId)
        .Field("WithLevel", &UnlockWithTask::WithLevel)
        .Field("Level", &UnlockWithTask::Level);
    Templates::Register<RestaurantHelper>("RestaurantHelper");
}

}  // namespace game
