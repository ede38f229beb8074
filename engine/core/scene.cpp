/*
 * Looks up a scene's live root objects, skipping destroyed ones that are still in the list.
 */
#include "engine/core/scene.h"

#include "engine/core/object.h"

namespace engine {

std::vector<Object*> Scene::Root_Objects() const {
    std::vector<Object*> out;
    for (auto& r : roots_)
        if (!r->Is_Destroyed()) out.push_back(r.get());
    return out;
}

Object* Scene::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->Name != first || r->Is_Destroyed()) continue;
        if (slash == std::string::npos) return r.get();
        // A miss below one root moves on to the next, since several roots may share a name.
        if (Object* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
