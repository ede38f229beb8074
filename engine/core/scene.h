#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handles.h"

namespace engine {

class Object;

// A named set of root objects loaded from the content.
class Scene {
public:
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    Scene_Handle Ref() const { return {handle_, name_}; }  // Engine::Find gives it back while loaded
    bool Is_Loaded() const { return loaded_; }
    std::vector<Object*> Root_Objects() const;
    Object* Find(const std::string& path) const;  // "Root/Child/..."

private:
    friend class Engine;
    friend class Scene_Steps;
    friend class Object;
    friend class Scene_Loader;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

// Completion of an asynchronous load or unload.
struct Async_Operation {
    bool done = false;
    bool failed = false;
};

}  // namespace engine
