#pragma once

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

#include <exception>
#include <string>

namespace zephrin {

/// A scene component that exists once: derive as `class Sky : public ComponentSingleton<Sky>`. The
/// first one created becomes the instance and is kept across scene loads; a later one destroys its own
/// object. A derived class that overrides Awake, OnDestroy or OnApplicationQuit calls the base's.
template <typename T>
class ComponentSingleton : public engine::Component {
public:
    /// Nothing once the application is quitting; else the instance, found among the live components
    /// of the loaded scenes when none is set. Never creates one.
    static T* Instance() {
        if (Quitting()) {
            return nullptr;
        }
        if (!Current()) {
            Current() = engine::Ref<T>(engine::FindObjectOfType<T>());
        }
        return Current().Get();
    }
    static bool HasInstance() { return !Quitting() && static_cast<bool>(Current()); }

    void Awake() override {
        if (Current() && Current().Get() != static_cast<T*>(this)) {
            engine::Destroy(gameObject());
            return;
        }
        Current() = engine::Ref<T>(static_cast<T*>(this));
        engine::DontDestroyOnLoad(gameObject());
        Guarded(&ComponentSingleton::OnInitialize, "OnInitialize");
    }

    void OnDestroy() override {
        Guarded(&ComponentSingleton::OnRelease, "OnRelease");
        if (Current().Get() == static_cast<T*>(this)) {
            Current().Reset();
        }
    }

    void OnApplicationQuit() override { Quitting() = true; }

    /// Forgets the instance and the quitting flag; for tests.
    static void ResetForTests() {
        Current().Reset();
        Quitting() = false;
    }

protected:
    virtual void OnInitialize() {}
    virtual void OnRelease() {}

private:
    void Guarded(void (ComponentSingleton::*hook)(), const char* hookName) {
        try {
            (this->*hook)();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("ComponentSingleton.") + hookName + ": " + error.what());
        } catch (...) {
            engine::Log::Error(std::string("ComponentSingleton.") + hookName + ": unknown error");
        }
    }

    static engine::Ref<T>& Current() {
        static engine::Ref<T> current;
        return current;
    }
    static bool& Quitting() {
        static bool quitting = false;
        return quitting;
    }
};

}  // namespace zephrin
