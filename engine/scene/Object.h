#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

namespace detail {
/// Shared by an object and every Ref to it; the engine clears it when the object is destroyed.
struct ObjectSlot {
    Object* object = nullptr;
};
}  // namespace detail

/// Base of everything that lives in the scene: game objects and components. Objects are owned by the
/// engine (the world owns game objects, a game object owns its components); others hold Ref<T>.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique among the objects created since the engine started (or was reset); stable for life.
    int32_t GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<detail::ObjectSlot>& slot() const { return slot_; }

protected:
    /// A copy made by Instantiate passes its original, to take the slot reserved for the copy.
    explicit Object(const Object* original = nullptr);

private:
    friend class World;
    std::shared_ptr<detail::ObjectSlot> slot_;
    int32_t instanceId_;
};

/// Destroys the object at the end of the frame (a game object with its children and components).
void Destroy(Object& object);
/// Destroys at once; for tests and tools, never from inside the object's own callbacks.
void DestroyImmediate(Object& object);

}  // namespace engine
