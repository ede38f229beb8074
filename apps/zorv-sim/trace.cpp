/*
 * Writes what happens in the game as lines of JSON, and works out where a script's tap has to
 * land. Trace_Observers hooks callbacks into the engine and its services; they call Trace::Emit,
 * which stamps the frame and time and hands one finished line to the writer. For taps, Find_Path
 * turns a path into objects, and Tap_Point turns an object into a screen point, or into the reason
 * why a press there would not reach it.
 */
#include "apps/zorv-sim/trace.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace {
const char* Haptic_Pattern(engine::Haptic_Type type) {
    switch (type) {
        case engine::Haptic_Type::Light_Impact: return "light";
        case engine::Haptic_Type::Medium_Impact: return "medium";
        case engine::Haptic_Type::Success: return "success";
        case engine::Haptic_Type::Failure: return "failure";
    }
    // Reached only by a value that none of the cases names.
    return "light";
}

nlohmann::json Prefs_Value_Json(const engine::Prefs_Value& value) {
    if (const int* i = std::get_if<int>(&value)) return *i;
    return std::get<std::string>(value);
}

// An object counts as within itself. Tap_Point asks this in both directions, for a part inside the
// control and for a control around the part.
bool Within(const engine::Object* object, const engine::Object* ancestor) {
    for (const engine::Object* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

// Disabled components do not count, so an object whose only handler is switched off is treated
// like a plain label.
bool Handles_Presses(const engine::Object& object) {
    for (int i = 0; i < object.Component_Count(); ++i) {
        engine::Component* c = object.Component_At(i);
        if (c->Is_Active_And_Enabled() &&
            (dynamic_cast<engine::Pointer_Down_Handler*>(c) || dynamic_cast<engine::Pointer_Up_Handler*>(c) ||
             dynamic_cast<engine::Click_Handler*>(c)))
            return true;
    }
    return false;
}
}  // namespace

// Opening a file empties it first, so an earlier trace at that path is replaced. At the end stdout
// is only flushed, since it belongs to the whole process.
std::unique_ptr<Trace> Trace::Open(const std::string& path) {
    std::FILE* file = path.empty() ? stdout : std::fopen(path.c_str(), "w");
    if (!file) return nullptr;
    // The file closes with the last copy of the writer, that is with the trace.
    std::shared_ptr<std::FILE> out(file, [](std::FILE* f) { f == stdout ? std::fflush(f) : std::fclose(f); });
    // The writer holds `out` by value: std::function may copy it, and the copies share one handle
    // that closes once.
    return std::make_unique<Trace>([out](const std::string& line) {
        std::fputs(line.c_str(), out.get());
        std::fputc('\n', out.get());
    });
}

void Trace::Emit(const std::string& event, nlohmann::ordered_json fields) {
    nlohmann::ordered_json line;
    // Without an engine the frame and the time are both 0, so a line can still be written before
    // the engine is made or after it is gone.
    line["f"] = engine::Engine::Exists() ? engine::Frame_Count() : 0;
    // Game seconds, rounded to the microsecond so that runs print the same on every machine.
    const double t = engine::Engine::Exists() ? engine::Time() : 0;
    line["t"] = std::round(t * 1e6) / 1e6;
    line["event"] = event;
    // Fields are set by key after the stamp, so one named f, t or event would overwrite it.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped.
    // Invalid UTF-8 is replaced, where the default handler would throw.
    write_(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Trace::Emit_Log(engine::Log_Level level, const std::string& text) {
    Emit("log", {{"level", level == engine::Log_Level::Warning ? "warning" : "info"}, {"text", text}});
}

Trace_Observers::Trace_Observers(Trace& trace, engine::Engine& engine, Log log) {
    // The callbacks hold this bare pointer. The destructor takes back only the log sink and the
    // sound listener, so the trace must also outlive the engine and the services that keep the
    // rest.
    Trace* t = &trace;
    if (log == Log::Included)
        log_sink_ =
            engine::Add_Log_Sink([t](engine::Log_Level level, const std::string& text) { t->Emit_Log(level, text); });
    sound_listener_ = engine::Audio::Add_Play_Listener([t](const engine::Sound_Play& play) {
        t->Emit("sound", {{"name", play.Clip}, {"pitch", std::round(play.Pitch * 1e6) / 1e6}});
    });
    // These go with the engine and the services.
    engine.Add_Scene_Event_Listener([t](const std::string& op, const std::string& name) {
        t->Emit("scene", {{"op", op}, {"name", name}});
    });
    engine::Services::Prefs().Set_Observer(
        engine::Prefs_Observer{[t](const std::string& key, const engine::Prefs_Value& value) {
                                   t->Emit("prefs", {{"key", key}, {"value", Prefs_Value_Json(value)}});
                               },
                               [t](const std::string& key) {
                                   // Null tells this apart from a key set to 0 or to an empty
                                   // string.
                                   t->Emit("prefs", {{"key", key}, {"value", nullptr}});
                               },
                               [t](bool written) {
                                   t->Emit("prefs_commit", {{"written", written}});
                               }});
    engine::Services::Ads().Set_Observer(
        engine::Ad_Observer{[t](engine::Ad_Kind kind) {
                                t->Emit("ad", {{"call", engine::Ad_Kind_Name(kind)}});
                            },
                            [t](engine::Ad_Kind kind, const std::string& status) {
                                t->Emit("ad_status", {{"call", engine::Ad_Kind_Name(kind)}, {"status", status}});
                            }});
    // An event that is neither a progression nor a design event leaves no line.
    engine::Services::Analytics().Set_Observer([t](const engine::Analytics_Event& e) {
        if (e.Event_Kind == engine::Analytics_Event::Kind::Progression)
            t->Emit("progression", {{"type", e.Type}, {"level", e.Level}, {"sub", e.Sub_Level}, {"score", e.Score}});
        else if (e.Event_Kind == engine::Analytics_Event::Kind::Design)
            t->Emit("design", {{"id", e.Id}, {"value", e.Value}});
    });
    engine::Services::Haptics().Set_Observer([t](engine::Haptic_Type type) {
        t->Emit("haptic", {{"pattern", Haptic_Pattern(type)}});
    });
}

Trace_Observers::~Trace_Observers() {
    // Zero means that no sink was added, as with Log::Left_Out. The sound listener is added in
    // either case and needs no test.
    if (log_sink_) engine::Remove_Log_Sink(log_sink_);
    engine::Audio::Remove_Play_Listener(sound_listener_);
}

// Returns each match, not just the first, scene by scene and with a parent ahead of its children.
// An empty path finds nothing.
std::vector<engine::Object*> Find_Path(engine::Engine& engine, const std::string& path) {
    std::vector<std::string> names;
    // Taking the smaller of npos and the size makes the last piece end with the path, and `at`
    // then steps past the size to end the loop. Empty pieces are dropped: "/A//B/" gives A and B.
    for (size_t at = 0; at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        if (end > at) names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    std::vector<engine::Object*> found;
    if (names.empty()) return found;
    std::function<void(engine::Object*)> visit = [&](engine::Object* o) {
        // An inactive object ends the walk for its whole subtree, since nothing below it can be
        // active in the hierarchy.
        if (!o->Active_Self() || o->Is_Destroyed()) return;
        if (o->Name == names.back()) {
            // Index of the nearest ancestor name still to be found; -1 means none is left. For
            // A/B/C it starts at 1: climbing from C through X, B, Y and A skips X, matches B (0),
            // skips Y and matches A (-1), so C is found. A path of one name starts at -1 and needs
            // no ancestor.
            int want = static_cast<int>(names.size()) - 2;
            for (engine::Object* a = o->Parent(); a && want >= 0; a = a->Parent())
                if (a->Name == names[want]) --want;
            if (want < 0 && o->Active_In_Hierarchy()) found.push_back(o);
        }
        for (int i = 0; i < o->Child_Count(); ++i) visit(o->Child(i));
    };
    for (engine::Scene* scene : engine.Scenes())
        for (engine::Object* root : scene->Root_Objects()) visit(root);
    return found;
}

// The tests run from the object outwards, and the first that fails sets `why`. Only the centre is
// tested, so a control partly cut off by its scroll view still passes while its middle shows.
std::optional<engine::Vec2> Tap_Point(engine::Object& object, std::string& why) {
    const auto rect = engine::UI_Screen_Rect(object);
    if (!rect) {
        why = "not a user-interface object";
        return std::nullopt;
    }
    const engine::Vec2 at = rect->Center();
    // Starts at the parent, so a scroll view is not tested against its own bounds. The climb goes
    // on to the root because scroll views can be nested, and the point must lie inside each
    // enabled one that has a view rectangle.
    for (engine::Object* o = object.Parent(); o; o = o->Parent()) {
        auto* scroll = o->Get_Component<engine::Scroll_Rect>();
        if (!scroll || !scroll->Is_Active_And_Enabled()) continue;
        engine::Object* view = scroll->View();
        const auto bounds = view ? engine::UI_Screen_Rect(*view) : std::nullopt;
        // The edge counts as inside: with bounds from 100 to 500 in x, a centre at 500 passes and
        // one at 501 does not.
        if (bounds && (at.x < bounds->Min.x || at.y < bounds->Min.y || at.x > bounds->Max.x || at.y > bounds->Max.y)) {
            why = "outside its scroll view";
            return std::nullopt;
        }
    }
    if (at.x < 0 || at.y < 0 || at.x > engine::Screen_Width() || at.y > engine::Screen_Height()) {
        why = "off screen";
        return std::nullopt;
    }
    // Asked after the bounds tests, so an object that is scrolled away or off screen is reported
    // as that and not as covered.
    engine::Object* hit = engine::UI_Hit_Test(at);
    // The press reaches the control when it lands on the control or on a part of it; a part that
    // takes no presses itself (a label inside its button) is reached through the control around it.
    if (hit && (Within(hit, &object) || (!Handles_Presses(object) && Within(&object, hit)))) return at;
    why = hit ? "covered by " + hit->Path() : "nothing there catches a press";
    return std::nullopt;
}
