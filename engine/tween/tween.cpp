/*
 * Moves values over time, makes delayed calls and plays sequences of both. Each tween is a State
 * held by the engine's Service; callers get only a handle, and its methods look the State up by id
 * and do nothing once it has ended. Once per frame Update turns each top-level tween's clock into
 * elapsed seconds for Goto, which sets a value or passes the time on to a sequence's items. Ending
 * a tween only raises a flag; Sweep frees the State when no pass is running, because callbacks may
 * kill or make tweens while a State is in use.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/slots.h"

namespace engine {

namespace {

// Frame times are floats; a step that lands a hair before a boundary still counts as reaching it.
constexpr double Time_Epsilon = 1e-6;
// Serves both as the length of an endless tween and as the position that plays a sequence through
// to its last item.
constexpr double Forever = std::numeric_limits<double>::infinity();

// Value blends from start to end, Euler does the same after choosing its angles, Offsets visits
// keys relative to the start, Call only waits, and Sequence moves other tweens.
enum class Mode { Value, Euler, Offsets, Call, Sequence };

// One entry of a sequence: either a child tween or a callback, placed `at` seconds after the
// sequence's own delay.
struct Item {
    double at = 0;
    Tween_Id tween;  // empty for a callback
    Callback<> callback;
    bool fired = false;
};

// Everything known about one tween. `started` means the start value has been read; `completed` or
// `killed` means it has ended and is waiting to be swept.
struct State {
    Tween_Id id;
    Mode mode = Mode::Value;
    Tween_Id parent;  // empty at the top level
    bool started = false, completed = false, killed = false;
    bool unscaled = false;
    // The reading of its own clock that counts as zero. Position is always the clock minus this,
    // never a sum of frame steps, so rounding does not build up.
    double clock_start = 0;

    float delay = 0, duration = 0;
    Ease ease = Ease::Out_Quad;
    int loops = 1;
    Loop_Type loop_type = Loop_Type::Restart;

    const void* target = nullptr;       // what Kill_All_Of looks for
    Object_Handle target_object;        // an object target, while it lives
    Component_Handle target_component;  // a component target, while it lives
    enum class Target { None, Object, Component } target_kind = Target::None;
    Callback<> on_update, on_complete, on_kill;

    // Values are carried as four floats whatever their width.
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
    // `exact_end` is what the caller asked for. `end` is what the curve aims at, and for Euler
    // tweens it may differ from that by whole turns.
    Vec4 start = Vec4(0), end = Vec4(0), exact_end = Vec4(0);
    std::vector<Vec4> offsets;    // Offsets: key values relative to the start
    std::vector<float> segments;  // Offsets: seconds of each key

    std::vector<Item> items;  // Sequence, sorted by time
    // When the sequence completes. It can lie past the last item, since Append_Interval adds to it
    // without placing anything.
    double length = 0;
    // Start time of the tween placed last, which is where Join puts the next one.
    double last_at = 0;

    double Span() const {
        if (loops < 0) return Forever;
        return delay + static_cast<double>(duration) * std::max(1, loops);
    }
};

// The tweens of one engine: made with its tween hook on first use, gone with the engine.
class Service {
public:
    explicit Service(Engine& engine) {
        engine.Add_Hook(Phase::Tween, [] { Tweens::Update(); });
    }

    // Each its own allocation: a callback may make tweens while another one's state is in use.
    Slots<std::unique_ptr<State>, Tween> states;
    // Update order, which is the order of creation. A tween placed in a sequence can stay listed
    // until the next sweep, so readers must check `parent`.
    std::vector<Tween_Id> roots;
    // How many passes that may run callbacks are under way. Above zero no State is freed, so State
    // pointers and positions in `roots` stay good.
    int depth = 0;

    // Ended ones too, until they are swept.
    State* Stored(Tween_Id id) {
        std::unique_ptr<State>* found = states.Find(id);
        return found ? found->get() : nullptr;
    }

    // Live tweens only. Handles go through this, so a call on an ended tween finds nothing even
    // while its State is still stored.
    State* Find(Tween_Id id) {
        State* s = Stored(id);
        return s && !s->killed && !s->completed ? s : nullptr;
    }

    State& Create(Mode mode) {
        const Tween_Id id = states.Add(std::make_unique<State>());
        State& made = *states[id.Index];
        made.id = id;
        made.mode = mode;
        made.clock_start = Now(made);
        roots.push_back(id);
        // The State has its own allocation, so this reference survives later additions to the
        // slots.
        return made;
    }

    static double Now(const State& s) {
        if (!Engine::Exists()) return 0;
        return s.unscaled ? Unscaled_Time() : Time();
    }

    static bool Target_Gone(const State& s) {
        switch (s.target_kind) {
            case State::Target::None: return false;
            case State::Target::Object: return !Engine::Current().Find(s.target_object);
            case State::Target::Component: return !Engine::Current().Find(s.target_component);
        }
        return false;
    }

    // Runs at the first step after the delay, not at creation, so a delayed tween sets out from
    // wherever the value is by then.
    void Start(State& s) {
        s.started = true;
        if (!s.get) return;
        s.start = s.get();
        if (s.mode == Mode::Euler) {
            // The same rotation has a second set of angles; start from the one nearer the goal.
            const Vec3 a(s.start), b(180 - a.x, a.y + 180, a.z + 180), goal(s.exact_end);
            // Example: (80, 180, 180) is the same rotation as (100, 360, 360). For a goal of (100,
            // 0, 0) the second set is only whole turns away, while the first would swing all three
            // axes.
            auto distance = [&](const Vec3& from) {
                return std::abs(Delta_Angle(from.x, goal.x)) + std::abs(Delta_Angle(from.y, goal.y)) +
                       std::abs(Delta_Angle(from.z, goal.z));
            };
            // The small margin keeps the angles as read when both sets are about equally near, so
            // rounding cannot decide the choice.
            const Vec3 from = distance(b) + 1e-3f < distance(a) ? b : a;
            s.start = Vec4(from, 0);
            s.end = Vec4(from.x + Delta_Angle(from.x, goal.x), from.y + Delta_Angle(from.y, goal.y),
                         from.z + Delta_Angle(from.z, goal.z), 0);
        }
    }

    // `t` is the fraction of one loop. In Offsets mode the curve is applied to each key
    // separately, not to the whole tween.
    void Apply_Fraction(State& s, float t) {
        if (!s.set) return;
        if (s.mode == Mode::Offsets) {
            float at = t * s.duration;
            Vec4 from(0);
            for (size_t i = 0; i < s.offsets.size(); ++i) {
                const float seconds = s.segments[i];
                // Example: keys of 0.5 and 1.5 seconds with t = 0.5 give 1 second; the first key
                // uses up 0.5, leaving 0.5 of the second, so u is 1/3. The last key also takes any
                // time left over by rounding.
                if (at <= seconds || i + 1 == s.offsets.size()) {
                    const float u = seconds > 0 ? std::clamp(at / seconds, 0.0f, 1.0f) : 1.0f;
                    s.set(s.start + from + (s.offsets[i] - from) * Evaluate_Ease(s.ease, u));
                    return;
                }
                at -= seconds;
                from = s.offsets[i];
            }
            return;
        }
        s.set(s.start + (s.end - s.start) * Evaluate_Ease(s.ease, t));
    }

    void Apply_End(State& s) {
        if (!s.set) return;
        // Yoyo passes alternate direction, so an even number of them finishes where it began: two
        // loops go out and back.
        const bool back_at_start = s.loop_type == Loop_Type::Yoyo && s.loops > 0 && s.loops % 2 == 0;
        if (s.mode == Mode::Offsets)
            s.set(s.start + (s.offsets.empty() ? Vec4(0) : s.offsets.back()));
        else
            s.set(back_at_start ? s.start : s.exact_end);
    }

    void Finish(State& s, bool completed) {
        if (completed) {
            // The flag goes up before the callbacks, so a Kill on this same tween from inside one
            // finds nothing live and does not end it twice.
            s.completed = true;
            s.on_complete();
        } else {
            s.killed = true;
        }
        // Runs after either kind of ending, following on_complete when the tween completed.
        s.on_kill();
    }

    // Moves `s` to `t` seconds after its own start (its delay included). Children of a sequence are
    // moved by it; a tween whose target has gone stops quietly.
    void Goto(State& s, double t) {
        if (s.killed || s.completed) return;
        // Checked before anything is read or set, because the accessors of object tweens hold a
        // plain pointer to the object. None of the tween's callbacks run in this case.
        if (Target_Gone(s)) {
            s.killed = true;
            Kill_Children(s);
            return;
        }
        if (t + Time_Epsilon < s.delay) return;
        if (!s.started) Start(s);
        // The epsilon above can let a step in just before the delay is over, which would make this
        // slightly negative.
        const double local = std::max(0.0, t - s.delay);

        if (s.mode == Mode::Sequence) {
            Goto_Items(s, local);
            // A callback among the items may have ended the sequence already, so it is finished
            // here only if still live.
            if (!s.killed && !s.completed && local + Time_Epsilon >= s.length) Finish(s, true);
            return;
        }
        if (s.mode == Mode::Call) {
            // A Call has no value to set; its callback is stored as on_complete and runs from
            // Finish.
            if (local + Time_Epsilon >= s.duration) Finish(s, true);
            return;
        }
        const double total = s.loops < 0 ? Forever : static_cast<double>(s.duration) * std::max(1, s.loops);
        // The last step sets the exact end instead of evaluating the curve, then reports one more
        // update before completing. A duration of zero with finite loops lands here on its first
        // step.
        if (local + Time_Epsilon >= total) {
            Apply_End(s);
            s.on_update();
            Finish(s, true);
            return;
        }
        // Example: with a duration of 2, a local time of 3.5 is loop 1 at fraction 0.75, which
        // Yoyo turns into 0.25. An endless tween of zero duration has no loops to count and holds
        // fraction 1.
        const double loop = s.duration > 0 ? std::floor(local / s.duration) : 0;
        float fraction = s.duration > 0 ? static_cast<float>((local - loop * s.duration) / s.duration) : 1.0f;
        if (s.loop_type == Loop_Type::Yoyo && static_cast<long long>(loop) % 2 == 1) fraction = 1 - fraction;
        Apply_Fraction(s, fraction);
        s.on_update();
    }

    void Goto_Items(State& s, double local) {
        // Items are sorted by time; callbacks may add tweens, so walk by index over a fixed count.
        const size_t count = s.items.size();
        for (size_t i = 0; i < count && !s.killed && !s.completed; ++i) {
            // Items are sorted, so the first one still ahead ends the walk. A long frame reaches
            // several at once and handles them in time order.
            if (local + Time_Epsilon < s.items[i].at) break;
            if (!s.items[i].tween) {
                if (!s.items[i].fired) {
                    // Marked before the call, so a callback that completes its own sequence does
                    // not run again in the nested walk.
                    s.items[i].fired = true;
                    // Called through a copy because the callback may insert into this sequence,
                    // and that can move the items in memory.
                    Callback<> call = s.items[i].callback;
                    call();
                }
                continue;
            }
            const double at = s.items[i].at;
            // Children that have ended are not found and are passed over. The child gets time
            // counted from its own place: at 5 seconds, a child placed at 3 is moved to 2.
            if (State* child = Find(s.items[i].tween)) Goto(*child, local - at);
        }
    }

    // Children stopped this way end silently: only the flag is set, at every depth, and their own
    // on_kill does not run.
    void Kill_Children(State& s) {
        for (auto& item : s.items)
            if (State* child = Find(item.tween)) {
                child->killed = true;
                Kill_Children(*child);
            }
    }

    // Completing a tween plays it to its end: a sequence runs every remaining callback on the way.
    void Kill(State& s, bool complete) {
        if (Target_Gone(s)) {
            s.killed = true;
            Kill_Children(s);
            return;
        }
        if (complete) {
            // The start value is needed even when jumping to the end, since keys are relative to
            // it and an even Yoyo returns to it.
            if (!s.started) Start(s);
            if (s.mode == Mode::Sequence) {
                Goto_Items(s, Forever);
            } else if (s.mode != Mode::Call) {
                Apply_End(s);
                s.on_update();
            }
            // Callbacks run just above may have ended this tween themselves; finishing it again
            // would repeat its callbacks.
            if (!s.killed && !s.completed) Finish(s, true);
        } else {
            Finish(s, false);
        }
        Kill_Children(s);
    }

    void Sweep() {
        // A pass further up the call stack still holds State references; it sweeps when it is
        // done.
        if (depth > 0) return;
        // Ids are gathered first and removed afterwards, so the slots do not change while they are
        // being walked.
        std::vector<Tween_Id> gone;
        for (const auto& state : states) {
            if (state->killed || state->completed) {
                gone.push_back(state->id);
                continue;
            }
            // Children of a finished sequence go with it.
            for (const State* p = state.get(); p->parent;) {
                const State* parent = Stored(p->parent);
                if (!parent || parent->killed || parent->completed) {
                    gone.push_back(state->id);
                    break;
                }
                p = parent;
            }
        }
        for (Tween_Id id : gone) states.Remove(id);
        // Drops both freed tweens and those that now belong to a sequence, which moves them from
        // then on.
        std::erase_if(roots, [this](Tween_Id id) {
            const State* s = Stored(id);
            return !s || s->parent;
        });
    }

    int Kill_Where(const std::function<bool(const State&)>& match, bool complete) {
        // Matches are collected before any is killed, since callbacks can add tweens to the slots
        // being walked. The raised depth keeps these pointers good.
        std::vector<State*> found;
        for (const auto& state : states)
            if (!state->killed && !state->completed && match(*state)) found.push_back(state.get());
        // In the order they were made.
        std::sort(found.begin(), found.end(),
                  [](const State* a, const State* b) { return a->id.Generation < b->id.Generation; });
        ++depth;
        // Killing one may already have ended another in the list, such as a child of a killed
        // sequence. The returned count still includes it.
        for (State* s : found)
            if (!s->killed && !s->completed) Kill(*s, complete);
        --depth;
        Sweep();
        return static_cast<int>(found.size());
    }
};

Service& The_Service() { return Engine::Current().Module<Service>(); }

// Handles outlive their engine: once it has gone, its tweens have too.
State* Find(Tween_Id id) { return Engine::Exists() ? The_Service().Find(id) : nullptr; }

// A tween not yet started and not placed anywhere may join a sequence.
State* Placeable(Tween_Id sequence_id, Tween_Id tween_id) {
    State* sequence = Find(sequence_id);
    State* child = Find(tween_id);
    if (!sequence || sequence->mode != Mode::Sequence || !child || child == sequence) return nullptr;
    if (child->parent || child->started) {
        Log_Warning(
            "Tween_Sequence: a tween that has started or is in another sequence cannot be placed; "
            "left where it is");
        return nullptr;
    }
    if (sequence->started) {
        Log_Warning("Tween_Sequence: the sequence has started; nothing more can be placed in it");
        return nullptr;
    }
    return child;
}

void Add_Item(State& sequence, Item item, double end) {
    // upper_bound places the item after those with the same time, so equal times run in the order
    // they were added.
    auto it = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                               [](double at, const Item& other) { return at < other.at; });
    sequence.items.insert(it, std::move(item));
    sequence.length = std::max(sequence.length, end);
}

void Bind_Target(State& s, const Object& target) {
    s.target = &target;
    s.target_object = target.Handle();
    s.target_kind = State::Target::Object;
}

// Stores the accessors without calling them. A negative duration becomes zero, which ends on the
// first step.
Tween Value_Tween(Mode mode, std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end,
                  float duration) {
    State& s = The_Service().Create(mode);
    s.get = std::move(get);
    s.set = std::move(set);
    s.end = s.exact_end = end;
    s.duration = std::max(0.0f, duration);
    return Tween(s.id);
}

Tween Object_Tween(Object& target, Mode mode, std::function<Vec4()> get, std::function<void(const Vec4&)> set,
                   const Vec4& end, float duration) {
    Tween tween = Value_Tween(mode, std::move(get), std::move(set), end, duration);
    // The binding gives Kill_All_Of something to match and lets the tween stop when the object
    // goes, which the plain pointer in the accessors cannot tell.
    Bind_Target(*Find(tween.Id()), target);
    return tween;
}

// Key seconds growing towards the end (short quick swings first, longer settling ones last) that add up
// to the whole duration.
std::vector<float> Key_Durations(int keys, float duration) {
    std::vector<float> seconds(keys);
    float sum = 0;
    for (int i = 0; i < keys; ++i) {
        seconds[i] = duration * static_cast<float>(i + 1) / static_cast<float>(keys);
        sum += seconds[i];
    }
    // Example: 4 keys over 1 second start as 0.25, 0.5, 0.75 and 1, a sum of 2.5, and are scaled
    // to 0.1, 0.2, 0.3 and 0.4.
    for (auto& s : seconds) s = sum > 0 ? s * duration / sum : 0;
    return seconds;
}

// Shortens a vector that is too long and keeps its direction; a shorter one is returned unchanged.
Vec3 Clamp_Length(const Vec3& v, float max_length) {
    const float length = glm::length(v);
    return length > max_length && length > 0 ? v * (max_length / length) : v;
}

Tween Scale_Offsets(Object& target, std::vector<Vec4> offsets, float duration) {
    Object* object = &target;
    Tween tween = Object_Tween(
        target, Mode::Offsets, [object] { return Vec4(object->Local_Scale(), 0); },
        [object](const Vec4& v) { object->Set_Local_Scale(Vec3(v)); }, Vec4(0), duration);
    State& s = *Find(tween.Id());
    // Must come before the move below, which empties `offsets` and would leave no keys to count.
    s.segments = Key_Durations(static_cast<int>(offsets.size()), s.duration);
    s.offsets = std::move(offsets);
    return tween;
}

}  // namespace

// ---- Tween ----

Tween& Tween::Set_Ease(Ease ease) {
    // Works on a running tween too: the next step uses the new curve from the same position in
    // time, so the value may jump.
    if (State* s = Find(id_)) s->ease = ease;
    return *this;
}

Tween& Tween::Set_Delay(float seconds) {
    // Ignored after the start, because Goto subtracts the delay at each step and a change would
    // shift a tween already in motion.
    if (State* s = Find(id_); s && !s->started) s->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::Set_Loops(int loops, Loop_Type type) {
    State* s = Find(id_);
    if (!s) return *this;
    if (s->mode == Mode::Sequence || s->mode == Mode::Call) {
        Log_Warning("Tween: loops apply to single tweens only; the sequence plays once");
        return *this;
    }
    // A negative count means endless and is stored as -1; zero becomes one pass.
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loop_type = type;
    return *this;
}

Tween& Tween::Set_Unscaled(bool unscaled) {
    State* s = Find(id_);
    if (!s || s->unscaled == unscaled) return *this;
    // Carries the elapsed time over to the other clock. With 2 seconds elapsed and the new clock
    // reading 50, the start becomes 48. A placed child follows its sequence's time whatever its
    // own flag says.
    const double elapsed = Service::Now(*s) - s->clock_start;
    s->unscaled = unscaled;
    s->clock_start = Service::Now(*s) - elapsed;
    return *this;
}

Tween& Tween::Set_Target(const Object& target) {
    if (State* s = Find(id_)) Bind_Target(*s, target);
    return *this;
}

Tween& Tween::Set_Target(const Component& target) {
    if (State* s = Find(id_)) {
        s->target = &target;
        s->target_component = target.Handle();
        s->target_kind = State::Target::Component;
    }
    return *this;
}

Tween& Tween::On_Update(Callback<> callback) {
    if (State* s = Find(id_)) s->on_update = std::move(callback);
    return *this;
}

Tween& Tween::On_Complete(Callback<> callback) {
    if (State* s = Find(id_)) s->on_complete = std::move(callback);
    return *this;
}

Tween& Tween::On_Kill(Callback<> callback) {
    if (State* s = Find(id_)) s->on_kill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    State* s = Find(id_);
    if (!s) return;
    Service& service = The_Service();
    // Keeps the State stored while its callbacks run, even if one of them starts and ends a pass
    // of its own.
    ++service.depth;
    service.Kill(*s, complete);
    --service.depth;
    service.Sweep();
}

bool Tween::Is_Active() const { return Find(id_) != nullptr; }

bool Tween::Is_Sequence() const {
    const State* s = Find(id_);
    return s && s->mode == Mode::Sequence;
}

// For a single tween this is one pass, without delay or loops; for a sequence it is the length
// built up so far.
float Tween::Duration() const {
    const State* s = Find(id_);
    if (!s) return 0;
    return s->mode == Mode::Sequence ? static_cast<float>(s->length) : s->duration;
}

// ---- Tween_Sequence ----

Tween_Sequence& Tween_Sequence::Insert(float time, Tween tween) {
    if (State* child = Placeable(id_, tween.Id())) {
        State& sequence = *Find(id_);
        if (child->loops < 0) {
            // An endless child would give the sequence an infinite length, so its loop count is
            // cut to one before its span is taken.
            Log_Warning("Tween_Sequence: a tween that loops forever plays once inside a sequence");
            child->loops = 1;
        }
        child->parent = id_;
        const double at = std::max(0.0f, time);
        sequence.last_at = at;
        Add_Item(sequence, Item{at, child->id, {}, false}, at + child->Span());
        The_Service().Sweep();
    }
    return *this;
}

// Example: appending tweens of 1 and 2 seconds places them at 0 and 1 and makes the length 3; a
// Join after that starts at 1, beside the second.
Tween_Sequence& Tween_Sequence::Append(Tween tween) {
    const State* s = Find(id_);
    return Insert(s ? static_cast<float>(s->length) : 0.0f, tween);
}

Tween_Sequence& Tween_Sequence::Join(Tween tween) {
    const State* s = Find(id_);
    return Insert(s ? static_cast<float>(s->last_at) : 0.0f, tween);
}

Tween_Sequence& Tween_Sequence::Insert_Callback(float time, Callback<> callback) {
    State* s = Find(id_);
    if (!s || s->mode != Mode::Sequence) return *this;
    const double at = std::max(0.0f, time);
    // Leaves `last_at` alone, so a later Join still lines up with the last tween, not with this
    // callback.
    Add_Item(*s, Item{at, {}, std::move(callback), false}, at);
    return *this;
}

Tween_Sequence& Tween_Sequence::Append_Callback(Callback<> callback) {
    const State* s = Find(id_);
    return Insert_Callback(s ? static_cast<float>(s->length) : 0.0f, std::move(callback));
}

Tween_Sequence& Tween_Sequence::Append_Interval(float seconds) {
    if (State* s = Find(id_); s && s->mode == Mode::Sequence) s->length += std::max(0.0f, seconds);
    return *this;
}

// ---- Tweens ----

Tween Tweens::Move(Object& target, const Vec3& world_position, float duration) {
    Object* o = &target;
    return Object_Tween(
        target, Mode::Value, [o] { return Vec4(o->Position(), 0); }, [o](const Vec4& v) { o->Set_Position(Vec3(v)); },
        Vec4(world_position, 0), duration);
}

Tween Tweens::Move_Local(Object& target, const Vec3& local_position, float duration) {
    Object* o = &target;
    return Object_Tween(
        target, Mode::Value, [o] { return Vec4(o->Local_Position(), 0); },
        [o](const Vec4& v) { o->Set_Local_Position(Vec3(v)); }, Vec4(local_position, 0), duration);
}

// Euler mode keeps the angles given here as the exact final value, whichever way round the turn is
// made.
Tween Tweens::Rotate(Object& target, const Vec3& world_euler_degrees, float duration) {
    Object* o = &target;
    return Object_Tween(
        target, Mode::Euler, [o] { return Vec4(o->Euler_Angles(), 0); },
        [o](const Vec4& v) { o->Set_Euler_Angles(Vec3(v)); }, Vec4(world_euler_degrees, 0), duration);
}

Tween Tweens::Rotate_Local(Object& target, const Vec3& local_euler_degrees, float duration) {
    Object* o = &target;
    return Object_Tween(
        target, Mode::Euler, [o] { return Vec4(o->Local_Euler_Angles(), 0); },
        [o](const Vec4& v) { o->Set_Local_Euler_Angles(Vec3(v)); }, Vec4(local_euler_degrees, 0), duration);
}

Tween Tweens::Scale(Object& target, const Vec3& local_scale, float duration) {
    Object* o = &target;
    return Object_Tween(
        target, Mode::Value, [o] { return Vec4(o->Local_Scale(), 0); },
        [o](const Vec4& v) { o->Set_Local_Scale(Vec3(v)); }, Vec4(local_scale, 0), duration);
}

Tween Tweens::Scale(Object& target, float uniform_scale, float duration) {
    return Scale(target, Vec3(uniform_scale), duration);
}

Tween Tweens::Punch_Scale(Object& target, const Vec3& punch, float duration, int vibrato, float elasticity) {
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    float strength = glm::length(punch);
    // `vibrato` is keys per second. At least two are made: one swing out and the last key, whose
    // zero offset brings the scale back to its start.
    const int keys = std::max(2, static_cast<int>(static_cast<float>(vibrato) * std::max(0.0f, duration)));
    const float decay = strength / static_cast<float>(keys);
    std::vector<Vec4> offsets(keys, Vec4(0));
    for (int i = 0; i + 1 < keys; ++i) {
        Vec3 to = punch;
        // Example: a punch of length 1 with elasticity 0.5 and 4 keys goes to 1, -0.375, 0.5 and 0
        // along its direction. Elasticity shortens only the backward swings, so 0 gives none.
        if (i > 0) to = i % 2 == 1 ? -Clamp_Length(punch, strength * elasticity) : Clamp_Length(punch, strength);
        offsets[i] = Vec4(to, 0);
        strength -= decay;
    }
    return Scale_Offsets(target, std::move(offsets), duration);
}

Tween Tweens::Shake_Scale(Object& target, float duration, float strength, int vibrato, float randomness,
                          bool fade_out) {
    return Shake_Scale(target, duration, Vec3(strength), vibrato, randomness, fade_out);
}

Tween Tweens::Shake_Scale(Object& target, float duration, const Vec3& strength, int vibrato, float randomness,
                          bool fade_out) {
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    float magnitude = glm::length(strength);
    Vec3 limit = strength;
    const int keys = std::max(2, static_cast<int>(static_cast<float>(vibrato) * std::max(0.0f, duration)));
    const float decay = magnitude / static_cast<float>(keys);
    float angle = Random_Range(0.0f, 360.0f);
    std::vector<Vec4> offsets(keys, Vec4(0));
    for (int i = 0; i + 1 < keys; ++i) {
        // Each swing heads roughly opposite the last one, turned by up to `randomness` degrees.
        if (i > 0) angle = angle - 180 + Random_Range(-randomness, randomness);
        // The swing is built in the XY plane; this turn about Y is what brings Z into the shake.
        const Quat tilt = Angle_Axis(Random_Range(-randomness, randomness), Vec3(0, 1, 0));
        Vec3 to = tilt * Vec3(std::cos(angle * Deg_To_Rad), std::sin(angle * Deg_To_Rad), 0) * magnitude;
        // Each axis is taken from the swing shortened to that axis's own limit, so an axis with
        // zero strength does not move.
        to = Vec3(Clamp_Length(to, limit.x).x, Clamp_Length(to, limit.y).y, Clamp_Length(to, limit.z).z);
        const float length = glm::length(to);
        // Limiting the axes shortens the swing, so it is stretched back to the current magnitude,
        // unless nothing is left of it.
        offsets[i] = Vec4(length > 0 ? to * (magnitude / length) : to, 0);
        if (fade_out) magnitude -= decay;
        // The limits fade along with the magnitude and keep their proportions to each other.
        limit = Clamp_Length(limit, magnitude);
    }
    return Scale_Offsets(target, std::move(offsets), duration).Set_Ease(Ease::Linear);
}

// The narrower overloads pad the value with zeros to four floats and pass only the leading ones
// back. No target is bound here, so whatever the functions refer to must outlive the tween unless
// Set_Target ties it to something.
Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return Value_Tween(
        Mode::Value, [get = std::move(get)] { return Vec4(get(), 0, 0, 0); },
        [set = std::move(set)](const Vec4& v) { set(v.x); }, Vec4(end, 0, 0, 0), duration);
}

Tween Tweens::To(std::function<Vec2()> get, std::function<void(const Vec2&)> set, const Vec2& end, float duration) {
    return Value_Tween(
        Mode::Value, [get = std::move(get)] { return Vec4(get(), 0, 0); },
        [set = std::move(set)](const Vec4& v) { set(Vec2(v)); }, Vec4(end, 0, 0), duration);
}

Tween Tweens::To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end, float duration) {
    return Value_Tween(
        Mode::Value, [get = std::move(get)] { return Vec4(get(), 0); },
        [set = std::move(set)](const Vec4& v) { set(Vec3(v)); }, Vec4(end, 0), duration);
}

Tween Tweens::To(std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end, float duration) {
    return Value_Tween(Mode::Value, std::move(get), std::move(set), end, duration);
}

// Fill it before the next Update: an empty one without a delay completes on its first step, and a
// started one accepts no more tweens.
Tween_Sequence Tweens::Sequence() {
    State& s = The_Service().Create(Mode::Sequence);
    return Tween_Sequence(s.id);
}

Tween Tweens::Delayed_Call(float seconds, Callback<> callback) {
    State& s = The_Service().Create(Mode::Call);
    s.duration = std::max(0.0f, seconds);
    // The callback takes the on_complete place, so calling On_Complete on the returned handle
    // replaces it. A plain Kill drops the call, while Kill(true) makes it at once.
    s.on_complete = std::move(callback);
    return Tween(s.id);
}

// Compares addresses only. Children inside sequences match too, so one can end while the rest of
// its sequence plays on.
int Tweens::Kill_All_Of(const Object& target, bool complete) {
    const void* key = &target;
    if (!Engine::Exists()) return 0;
    return The_Service().Kill_Where([key](const State& s) { return s.target == key; }, complete);
}

int Tweens::Kill_All_Of(const Component& target, bool complete) {
    const void* key = &target;
    if (!Engine::Exists()) return 0;
    return The_Service().Kill_Where([key](const State& s) { return s.target == key; }, complete);
}

int Tweens::Kill_All(bool complete) {
    // Top-level ones only: a sequence takes its children with it.
    if (!Engine::Exists()) return 0;
    return The_Service().Kill_Where([](const State& s) { return !s.parent; }, complete);
}

int Tweens::Active_Count() {
    int count = 0;
    if (!Engine::Exists()) return count;
    // Ended tweens can still be stored when this is called from a callback, hence the check of
    // both flags.
    for (const auto& s : The_Service().states)
        if (!s->parent && !s->killed && !s->completed) ++count;
    return count;
}

void Tweens::Update() {
    if (!Engine::Exists()) return;
    Service& service = The_Service();
    ++service.depth;
    // Tweens made by the callbacks below join the list and take their first step next frame.
    const size_t count = service.roots.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up afresh by id at each turn, since callbacks may have ended tweens or placed
        // them in a sequence since the pass began.
        State* found = service.Stored(service.roots[i]);
        if (!found) continue;
        State& s = *found;
        if (s.parent || s.killed || s.completed) continue;
        service.Goto(s, Service::Now(s) - s.clock_start);
    }
    --service.depth;
    service.Sweep();
}

// Asking for the module builds the Service, whose constructor adds the hook that runs Update in
// the tween phase.
void Install_Tweens(Engine& engine) { engine.Module<Service>(); }

}  // namespace engine
