#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// For tests: resets the whole runtime (world, scenes, clock, tasks, delayed calls, frame hooks and the
/// main-thread queue) on construction and destruction, runs frames and fixed steps explicitly, and
/// keeps the shared list of calls that CallRecorder components append to. Callback failures rethrow
/// while it lives, so that a fault fails the test instead of being logged.
class TestWorld {
public:
    /// Frames of `frameIntervalSec` seconds (default 0.02 s, one fixed step per frame).
    explicit TestWorld(double frameIntervalSec = 0.02);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    void Frame(int count = 1);
    /// One fixed step outside any frame.
    void FixedStep();
    void SetFrameInterval(double seconds);

    /// Calls recorded since the start or the last ClearCalls, as "Label.Call".
    static const std::vector<std::string>& calls();
    static void Record(std::string call);
    static void ClearCalls();
    /// The recorded calls joined by single spaces.
    static std::string Joined();
    /// Only the calls whose text contains `part`, joined by spaces.
    static std::string JoinedWith(std::string_view part);

private:
    static void ResetRuntime();
};

/// Appends "<label>.<Call>" to TestWorld's list for every life-cycle call, and runs `onCall` (if set)
/// with the name of the call after recording it, so that a test can act from inside any callback.
/// Per-frame calls are recorded only when `recordFrames` is set.
class CallRecorder : public Component {
public:
    explicit CallRecorder(std::string label = "Recorder", bool recordFrames = true)
        : label(std::move(label)), recordFrames(recordFrames) {}

    std::string label;
    bool recordFrames;
    std::function<void(std::string_view call)> onCall;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { NoteFrame("FixedUpdate"); }
    void Update() override { NoteFrame("Update"); }
    void LateUpdate() override { NoteFrame("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(std::string_view call);
    void NoteFrame(std::string_view call) {
        if (recordFrames) {
            Note(call);
        }
    }
};

}  // namespace engine
