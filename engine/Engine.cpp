/*
 * Runs the frame loop and owns what it drives: scenes, routines, delayed destructions and the
 * lists of components to call. An activated component waits in pendingStart_, passes through
 * joining_ after its Start, and is merged into the update lists in registration order. Callbacks
 * may add or remove nearly anything while these lists are being walked, so removal during a frame
 * only nulls an entry or sets a flag, and Compact sweeps the remains once the frame is over.
 * Component callbacks run inside an exception boundary, so one that throws is logged and the loop
 * goes on.
 */
#include "engine/Engine.h"

#include "engine/JsonText.h"
#include "engine/Log.h"

#include "engine/Tween.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {
// Set by the constructor and cleared as the destructor's last step, because the disable and
// destroy calls made during teardown still reach the engine through Get().
Engine* g_current = nullptr;
// Process-wide, so that a frame built under one engine never matches the objects of the next.
unsigned long long g_structureVersion = 1;
// Some routine stopped since the last sweep (one engine exists at a time).
bool g_routinesStopped = false;
}

unsigned long long Engine::structureVersion() { return g_structureVersion; }
void Engine::NoteStructureChange() { ++g_structureVersion; }

namespace detail {
double GameTimeNow() { return Engine::Get().time(); }
double RealTimeNow() { return Engine::Get().realtimeSinceStartup(); }
long long FrameNow() { return Engine::Get().frameCount(); }
}  // namespace detail

Engine::Engine(std::unique_ptr<IClock> clock) : clock_(std::move(clock)) {
    // Thrown before g_current is touched; the destructor does not run for an unfinished object, so
    // the existing engine stays registered.
    if (g_current) throw std::logic_error("only one Engine may exist at a time");
    g_current = this;
    NoteStructureChange();
    g_routinesStopped = false;
    startMonotonic_ = lastMonotonic_ = clock_->Monotonic();
    // Made first because the destructor walks the scenes from the back: this one is emptied last.
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
    persistent_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("Init"));
    active_ = scenes_.back().get();
}

Engine::~Engine() {
    // Scenes first, then the long-lived objects, each with their disable and destroy calls.
    for (size_t i = scenes_.size(); i-- > 0;) {
        Scene* s = scenes_[i].get();
        while (!s->roots_.empty()) DestroyImmediate(s->roots_.back().get());
    }
    // Routine frames die before the scenes are freed. They are swapped into a local first, so a
    // frame's local that stops a routine while dying walks an empty routines_, not one being
    // cleared.
    std::vector<std::unique_ptr<RoutineSlot>> rest;
    rest.swap(routines_);
    rest.clear();
    scenes_.clear();
    NoteStructureChange();
    g_current = nullptr;
}

Engine& Engine::Get() {
    if (!g_current) throw std::logic_error("no Engine exists");
    return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

double Engine::LocalNow() {
    if (g_current) return g_current->clock().LocalNow();
    SystemClock clock;
    return clock.LocalNow();
}

// False means f threw; whatever f had already changed stays changed.
bool Engine::Guard(const char* what, const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (...) {
        ReportFailure(what);
    }
    return false;
}

void Engine::ReportFailure(const char* what) {
    try {
        // Rethrows the exception in flight to recover its type. Called with none being handled,
        // this would end the process through std::terminate.
        throw;
    } catch (const std::exception& e) {
        Log().error("{} failed: {}", what, Excerpt(e.what(), 300));
    } catch (...) {
        Log().error("{} failed with an unknown error", what);
    }
}

void Engine::RunFrame() {
    const double now = clock_->Monotonic();
    double delta = now - lastMonotonic_;
    lastMonotonic_ = now;
    if (delta < 0) delta = 0;
    // A stall is cut to maxDelta_ and the rest is dropped: after 5 s at the default limit the
    // frame advances by 1/3 s, and unscaledTime() falls behind realtimeSinceStartup() by the
    // difference.
    Frame(std::min(delta, maxDelta_));
}

void Engine::Step(double dt) {
    if (auto* fake = fakeClock()) fake->Advance(dt);
    // Read again so that a later RunFrame does not count this step a second time.
    lastMonotonic_ = clock_->Monotonic();
    Frame(dt);
}

void Engine::StepFor(double seconds, double dt) {
    // The tolerance absorbs rounding: ten additions of 0.1 give slightly less than 1, which would
    // otherwise cause an eleventh step for StepFor(1, 0.1). The last step is not shortened, so
    // StepFor(1, 0.3) runs four frames, 1.2 s. dt must be positive or the loop does not end.
    for (double t = 0; t + 1e-9 < seconds; t += dt) Step(dt);
}

void Engine::Frame(double delta) {
    // While this is set, stopping routines or destroying objects does not compact, so the phases
    // below can walk their lists by index.
    inFrame_ = true;
    delta_ = delta;
    gameTime_ += delta * timeScale_;
    realTime_ += delta;
    ++frame_;

    // Requests now due are met by this frame. Left in the heap, they would keep SecondsUntilWork
    // at 0 and the loop awake.
    if (!requested_.empty()) {
        const double now = realtimeSinceStartup();
        while (!requested_.empty() && requested_.front() <= now + 1e-9) {
            std::pop_heap(requested_.begin(), requested_.end(), std::greater<>());
            requested_.pop_back();
        }
    }
    CallStarts();
    RunUpdates(updates_, false);
    // Drained before the routines and late updates, so both see in this same frame what a job
    // changed.
    jobs_.Drain();
    ResumeRoutines(false);
    RunUpdates(lateUpdates_, true);
    ResumeRoutines(true);
    // After the last callbacks of the frame: an object passed to Destroy during an update still
    // gets its LateUpdate and end-of-frame routines.
    ProcessDestroys();
    Compact();
    inFrame_ = false;
}

void Engine::CallStarts() {
    // By index: a Start may queue more starts (they run in this pass) or destroy a component still
    // waiting (its slot is cleared).
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        pendingStart_[i] = nullptr;
        // A component enabled, disabled and enabled again before its start is queued twice;
        // started_ drops the second entry. One that is inactive now is dropped too, and
        // ActivateComponent queues it again later.
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        // Joined first: a Start that disables or destroys it takes it out again.
        if (c->enabledCalled_) JoinUpdates(c);
        Guard("Start", [c] { c->Start(); });
    }
    pendingStart_.clear();
}


// ---- Per-frame calls ----
// Only started, enabled components of active objects are in the lists, and a class whose update
// is the default one leaves them after its first call, so a frame costs what is running.

namespace {
// Compares an entry with a bare sequence number, the form std::lower_bound needs to search by key.
bool BySequence(const auto& a, unsigned long long seq) { return a.sequence < seq; }
}  // namespace

// Only queues the component: RunUpdates may be walking the lists, and an insertion would shift the
// entries under it. MergeUpdates moves it over when the next update phase begins.
void Engine::JoinUpdates(Component* c) {
    if (c->inUpdates_ || (c->noUpdate_ && c->noLateUpdate_)) return;
    c->inUpdates_ = true;
    joining_.push_back({c->sequence_, c});
}

// Nulls the component's entries instead of erasing them, so indexes held by a running RunUpdates
// stay right. The binary search relies on both lists being sorted by sequence, which a hole keeps
// because its number remains.
void Engine::LeaveUpdates(Component* c) {
    if (!c->inUpdates_) return;
    c->inUpdates_ = false;
    for (auto* list : {&updates_, &lateUpdates_}) {
        // A component that left and joined again before the holes were swept has two entries.
        for (auto it = std::lower_bound(list->begin(), list->end(), c->sequence_, BySequence<Updater>);
             it != list->end() && it->sequence == c->sequence_; ++it)
            if (it->component == c) {
                it->component = nullptr;
                ++updateHoles_;
            }
    }
    // It may have joined since the last merge and still be waiting here; a pointer left behind
    // would dangle once the component is freed.
    for (auto& j : joining_)
        if (j.component == c) j.component = nullptr;
}

// Keeps both lists in registration order however late a component joins. Components that left
// again while waiting are dropped first.
void Engine::MergeUpdates() {
    if (joining_.empty()) return;
    std::vector<Updater> joining;
    joining.swap(joining_);
    std::erase_if(joining, [](const Updater& u) { return !u.component; });
    std::sort(joining.begin(), joining.end(), [](const Updater& a, const Updater& b) { return a.sequence < b.sequence; });
    auto merge = [](std::vector<Updater>& list, const std::vector<Updater>& add) {
        if (add.empty()) return;
        const size_t mid = list.size();
        list.insert(list.end(), add.begin(), add.end());
        // Newcomers that all belong at the end need no merge. With 3, 7 in the list and 5, 9
        // joining, 7 > 5 holds and the merge gives 3, 5, 7, 9; with only 9 joining, the append is
        // enough.
        if (mid > 0 && list[mid - 1].sequence > list[mid].sequence)
            std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(mid), list.end(),
                               [](const Updater& a, const Updater& b) { return a.sequence < b.sequence; });
    };
    std::vector<Updater> early, late;
    for (const Updater& u : joining) {
        // A component already known to have a default body for one phase rejoins only the list of
        // the other.
        if (!u.component->noUpdate_) early.push_back(u);
        if (!u.component->noLateUpdate_) late.push_back(u);
    }
    merge(updates_, early);
    merge(lateUpdates_, late);
}

// Runs one phase over the entries present at its start. A started component enabled by an Update
// is merged when the late phase begins, so it gets LateUpdate in this frame and its first Update
// in the next.
void Engine::RunUpdates(std::vector<Updater>& list, bool late) {
    MergeUpdates();
    // One exception boundary for the whole phase: a throw ends only the call that threw.
    const size_t n = list.size();
    size_t i = 0;
    while (i < n) {
        // The try surrounds the inner loop, not each call. When entry 4 throws, the handler steps
        // i to 5 and the outer loop enters the try again from there.
        try {
            for (; i < n; ++i) {
                Component* c = list[i].component;
                // Only enabled components of active objects are listed (leaving is part of every
                // disable), so the component's own flag is the whole test.
                if (!c || !c->enabledCalled_) continue;
                late ? c->LateUpdate() : c->Update();
                // A default body: the class has nothing to do per frame (the slot is null when the
                // call destroyed the component).
                if (Component* after = list[i].component; after && (late ? after->noLateUpdate_ : after->noUpdate_)) {
                    list[i].component = nullptr;
                    ++updateHoles_;
                }
            }
        } catch (...) {
            ReportFailure(late ? "LateUpdate" : "Update");
            ++i;
        }
    }
}

// The sequence number is not reused and fixes the call order for the component's whole life. The
// registry index only lets ForgetComponent find the slot without a search, and Compact rewrites
// it.
void Engine::Register(Component* c) {
    c->sequence_ = nextSequence_++;
    c->registryIndex_ = components_.size();
    components_.push_back(c);
}

// Awake comes before the enabled test, so a disabled component gets it too. The flag is set ahead
// of the call: a nested activation does not repeat Awake, and neither does a later one after a
// throw.
void Engine::ActivateComponent(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        Guard("Awake", [c] { c->Awake(); });
    }
    if (c->enabledCalled_ || !c->IsActiveAndEnabled()) return;
    // Set before the call so that an OnEnable which disables its own component reaches RunDisable
    // and gets the matching OnDisable.
    c->enabledCalled_ = true;
    Guard("OnEnable", [c] { c->OnEnable(); });
    if (!c->enabledCalled_) return;  // OnEnable turned it off again
    if (!c->started_)
        pendingStart_.push_back(c);
    else
        JoinUpdates(c);
}

void Engine::DeactivateComponent(Component* c) {
    if (!c->enabledCalled_) return;
    RunDisable(c);
}

void Engine::RunDisable(Component* c) {
    if (!c->enabledCalled_) return;
    // Cleared first, so a nested disable coming from a dying routine frame or from OnDisable
    // itself returns at once.
    c->enabledCalled_ = false;
    LeaveUpdates(c);
    StopRoutinesOf(c);
    Guard("OnDisable", [c] { c->OnDisable(); });
}

// Removes the raw pointers the engine holds to a component about to be freed. A second call is
// harmless: the index set below fails the range test.
void Engine::ForgetComponent(Component* c) {
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
        components_[c->registryIndex_] = nullptr;
        ++forgotten_;
    }
    c->registryIndex_ = static_cast<size_t>(-1);
    // Only a component not started yet can be waiting for its start.
    if (!c->started_) std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    LeaveUpdates(c);
    StopRoutinesOf(c);
}

// Sweeps the holes and stopped routines left by earlier calls. It must not run while one of these
// lists is being walked, hence the inFrame_ test at its callers and batch_ here.
void Engine::Compact() {
    if (batch_ > 0) return;
    if (forgotten_ > 0) {
        std::erase(components_, nullptr);
        // Erasing shifted the survivors, and a stale index would make ForgetComponent miss its
        // slot and leave a dangling pointer.
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        forgotten_ = 0;
    }
    if (updateHoles_ > 0) {
        auto hole = [](const Updater& u) { return !u.component; };
        std::erase_if(updates_, hole);
        std::erase_if(lateUpdates_, hole);
        updateHoles_ = 0;
    }
    if (!g_routinesStopped) return;
    // Cleared before the sweep so that a stop made while the dead frames are destroyed asks for
    // another one.
    g_routinesStopped = false;
    std::vector<std::unique_ptr<RoutineSlot>> dead;
    for (auto& slot : routines_) {
        if (slot->stopped && slot->running) g_routinesStopped = true;  // swept once it returns
        if (slot->stopped && !slot->running) {
            // A routine that ended by itself or was stopped by id is still listed by its owner;
            // the pointer must go before the slot is freed.
            if (Component* owner = slot->owner) std::erase(owner->routines_, slot.get());
            slot->owner = nullptr;
            dead.push_back(std::move(slot));
        }
    }
    if (dead.empty()) return;
    std::erase(routines_, nullptr);
    dead.clear();  // frames die here; their locals may start or stop routines safely
}

// ---- Routines ----

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    // Ids begin at 1, so 0 tells the caller that nothing was started.
    if (!routine.Valid()) return 0;
    if (!owner->IsActiveAndEnabled()) {
        Log().warn("routine not started: its component is inactive");
        return 0;
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = nextRoutine_++;
    slot->owner = owner;
    slot->ownerHandle = Handle<Component>(owner);
    slot->routine = std::move(routine);
    // The promise keeps a pointer into the slot. Slots are allocated one by one, so the address
    // holds when routines_ grows.
    slot->routine.Handle().promise().state = &slot->state;
    slot->state.current = slot->routine.Handle();
    owner->routines_.push_back(slot.get());
    RoutineSlot& ref = *slot;
    routines_.push_back(std::move(slot));
    // The routine runs up to its first wait before StartRoutine returns, and may already be
    // finished by then.
    Resume(ref);
    // Copied before Compact, which frees the slot of a routine that has already ended.
    const RoutineId id = ref.id;
    if (!inFrame_) Compact();
    return id;
}

// Only marks the routine; its frame dies in the next Compact, which outside a frame is the one
// below. An unknown or finished id does nothing.
void Engine::StopRoutine(RoutineId id) {
    for (auto& slot : routines_)
        if (slot && slot->id == id) slot->stopped = g_routinesStopped = true;
    if (!inFrame_) Compact();
}

void Engine::StopRoutinesOf(const Component* owner) {
    // Each component lists its own routines: stopping them never walks the others'.
    auto& own = const_cast<Component*>(owner)->routines_;
    if (own.empty()) return;
    g_routinesStopped = true;
    std::vector<RoutineSlot*> mine;
    // Taken out of the owner first, so a dying local that stops the owner's routines again finds
    // an empty list.
    mine.swap(own);
    // A routine's locals may point into its owner (a flag it clears when it ends, a member it
    // reads): their frames die now, while the owner still exists, not at the next sweep after it
    // was freed. A routine that is running (it stopped or destroyed its own owner) ends when it
    // next suspends.
    std::vector<Routine> frames;
    for (RoutineSlot* slot : mine) {
        slot->stopped = true;
        slot->owner = nullptr;
        if (!slot->running) frames.push_back(std::move(slot->routine));
    }
    frames.clear();
    if (!inFrame_) Compact();
}

size_t Engine::RunningRoutines() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return s && !s->stopped; }));
}

// Runs a routine to its next wait. While running is set, neither Compact nor StopRoutinesOf
// destroys its frame, which would be executing at that moment.
void Engine::Resume(RoutineSlot& slot) {
    slot.running = true;
    slot.state.wait = RoutineState::Wait::None;
    auto h = slot.state.current;
    h.resume();  // exceptions are caught by the promise, never thrown here
    slot.running = false;
    auto top = slot.routine.Handle();
    if (slot.state.done || top.done()) {
        // An exception that ended the routine was kept in its promise; rethrowing it inside Guard
        // logs it like any other failure.
        if (auto err = top.promise().error) {
            Guard("routine", [&] { std::rethrow_exception(err); });
        }
        slot.stopped = g_routinesStopped = true;
    }
}

// Called twice a frame: the first pass serves timed, next-frame and condition waits, the second
// only end-of-frame waits. Routines started during a pass lie beyond n and have already run to
// their first wait.
void Engine::ResumeRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    const double real = realtimeSinceStartup();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = *routines_[i];
        if (slot.stopped) continue;
        // An owner that is disabled or destroyed has stopped its routines (and cleared `owner`).
        if (!slot.owner) {
            slot.stopped = g_routinesStopped = true;
            continue;
        }
        bool ready = false;
        auto& st = slot.state;
        switch (st.wait) {
            case RoutineState::Wait::EndOfFrame: ready = endOfFrame; break;
            // With setFrame at 10, the pass of frame 10 leaves the routine waiting and frame 11
            // resumes it, even if the wait began before that pass.
            case RoutineState::Wait::NextFrame: ready = !endOfFrame && frame_ > st.setFrame; break;
            case RoutineState::Wait::GameTime: ready = !endOfFrame && gameTime_ >= st.until - 1e-9; break;
            case RoutineState::Wait::RealTime: ready = !endOfFrame && real >= st.until - 1e-9; break;
            case RoutineState::Wait::Until:
                if (!endOfFrame && frame_ > st.setFrame) {
                    // A condition that throws stops its routine, so the same failure is not logged
                    // again each frame.
                    if (!Guard("routine condition", [&] { ready = st.predicate(); })) slot.stopped = g_routinesStopped = true;
                }
                break;
            case RoutineState::Wait::None: break;
        }
        // The condition itself may have stopped this routine, so the flag is tested again.
        if (ready && !slot.stopped) Resume(slot);
    }
}

// ---- Sleeping between frames ----

void Engine::RequestFrame(double seconds) {
    // Kept as a min-heap, so the earliest request is at the front; a negative delay counts as now.
    requested_.push_back(realtimeSinceStartup() + std::max(0.0, seconds));
    std::push_heap(requested_.begin(), requested_.end(), std::greater<>());
}

double Engine::SecondsUntilWork() {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!pendingStart_.empty() || !joining_.empty() || jobs_.Size() > 0 || Tweens::ActiveCount() > 0) return 0;
    const double real = realtimeSinceStartup();
    double soonest = kNever;
    auto game = [&](double due) {
        // Turns game time into real time: 3 s of game time at scale 0.5 are 6 real seconds away.
        // At scale 0 the moment does not come nearer, so it sets no wake-up.
        if (timeScale_ > 0) soonest = std::min(soonest, (due - gameTime_) / timeScale_);
    };
    if (!requested_.empty()) soonest = requested_.front() - real;
    for (const auto& d : destroys_) {
        if (!d.target.Token()) continue;
        if (d.immediateFrame) return 0;
        game(d.dueGameTime);
    }
    for (const auto& slot : routines_) {
        if (slot->stopped) continue;
        switch (slot->state.wait) {
            case RoutineState::Wait::GameTime: game(slot->state.until); break;
            case RoutineState::Wait::RealTime: soonest = std::min(soonest, slot->state.until - real); break;
            default: return 0;  // the next frame, its end, or a condition checked every frame
        }
    }
    // Something overdue gives a negative difference, reported as 0.
    return std::max(0.0, soonest);
}

// ---- Destruction ----

void Engine::Destroy(Object* object, double delay) {
    if (!object) return;
    // A delay of zero or less sets immediateFrame, which makes SecondsUntilWork ask for a frame
    // even while game time stands still.
    destroys_.push_back({Handle<Object>(object), gameTime_ + delay, delay <= 0});
}

void Engine::ProcessDestroys() {
    // The size is read again each round: a Destroy called from OnDestroy appends here and, without
    // a delay, is handled in this same pass.
    for (size_t i = 0; i < destroys_.size(); ++i) {
        auto& d = destroys_[i];
        Object* target = d.target.Get();
        if (!target) {
            d.target.Reset();
            continue;
        }
        if (!d.immediateFrame && gameTime_ < d.dueGameTime - 1e-9) continue;
        // Reset before any callback, because an append to destroys_ may move its storage and leave
        // d dangling. The empty handle also marks the entry for the erase at the end.
        d.target.Reset();
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            if (!go->destroying_) DestroyImmediate(go);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            if (c->destroying_) continue;
            c->destroying_ = true;
            c->owner_->ComponentsChanged();
            NoteStructureChange();
            RunDisable(c);
            if (c->awoken_) Guard("OnDestroy", [c] { c->OnDestroy(); });
            ForgetComponent(c);
            auto& list = c->owner_->components_;
            // Looked up only after the callbacks, which may have changed the owner's list. The
            // component is moved out before the erase, so its destructor runs once the list no
            // longer holds it.
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                auto dead = std::move(*it);
                list.erase(it);
                c->owner_->ComponentsChanged();
            }
        }
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.target.Token(); });
}

// Makes the disable and destroy calls for a whole tree, parents before children, and frees
// nothing. A component that did not awake gets no OnDestroy. The loops go by index because
// callbacks may add to these lists.
void Engine::DestroyObjectTree(GameObject* object) {
    object->destroying_ = true;
    object->ComponentsChanged();
    for (size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        c->destroying_ = true;
        RunDisable(c);
        if (c->awoken_) Guard("OnDestroy", [c] { c->OnDestroy(); });
        ForgetComponent(c);
    }
    for (size_t i = 0; i < object->children_.size(); ++i) DestroyObjectTree(object->children_[i].get());
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    NoteStructureChange();
    // A counter, not a flag: an OnDestroy may destroy another tree, and only the outermost call
    // may compact.
    ++batch_;  // one compaction for the whole tree, not one per component
    try {
        DestroyObjectTree(object);
        // Memory goes only after the whole tree has had its calls, so an OnDestroy can still reach
        // its parents and siblings.
        auto owned = object->Detach();
        owned.reset();
    } catch (...) {
        // Left raised, the count would block Compact for the rest of the engine's life.
        --batch_;
        throw;
    }
    --batch_;
    if (!inFrame_) Compact();
}

// ---- Scenes ----

Scene& Engine::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name));
    return *scenes_.back();
}

// Names need not be unique; the scene made first wins.
Scene* Engine::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

void Engine::UnloadScene(const std::string& name) {
    Scene* s = FindScene(name);
    if (!s || s == persistent_) return;
    while (!s->roots_.empty()) DestroyImmediate(s->roots_.back().get());
    // Searched for after the objects are gone, since their callbacks may create scenes and move
    // the vector's storage.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](const auto& p) { return p.get() == s; });
    auto dead = std::move(*it);
    scenes_.erase(it);
    if (active_ == s) {
        // The loop has no break, so the newest remaining scene becomes active, and the persistent
        // one only when no other is left.
        active_ = persistent_;
        for (const auto& other : scenes_)
            if (other.get() != persistent_) active_ = other.get();
    }
}

// Moves the whole tree that holds the object: the climb to the root comes first, since only roots
// are owned by a scene.
void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent_) object = object->parent_;
    if (object->scene_ == persistent_) return;
    auto owned = object->Detach();
    if (!owned) return;
    owned->scene_ = persistent_;
    // Each descendant stores its own scene pointer, which would dangle after the old scene is
    // unloaded if only the root were changed.
    std::vector<GameObject*> stack;
    for (auto& ch : owned->children_) stack.push_back(ch.get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = persistent_;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    persistent_->roots_.push_back(std::move(owned));
}

void Engine::SendApplicationPause(bool paused) {
    const bool was = inFrame_;
    inFrame_ = true;  // no compaction while the list is walked
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->IsActiveAndEnabled())
            Guard("OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    // Restored, not cleared: when sent from inside a frame, the rest of that frame still needs
    // compaction held back.
    inFrame_ = was;
    if (!inFrame_) Compact();
}

void Engine::SendApplicationQuit() {
    const bool was = inFrame_;
    inFrame_ = true;
    // Components registered by a handler lie beyond n and are not told; one destroyed by an
    // earlier handler has a null slot and is skipped.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->IsActiveAndEnabled())
            Guard("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    inFrame_ = was;
    if (!inFrame_) Compact();
}

void Engine::SendApplicationFocus(bool focused) {
    const bool was = inFrame_;
    // Holds back compaction as in SendApplicationPause: a handler that destroys objects would
    // otherwise shift components_ and make the loop skip entries or run past the end.
    inFrame_ = true;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->IsActiveAndEnabled())
            Guard("OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
    inFrame_ = was;
    if (!inFrame_) Compact();
}

}  // namespace engine
