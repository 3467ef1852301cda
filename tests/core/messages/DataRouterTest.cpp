/*
 * Drives the static DataRouter through subscribing, publishing and reading, and compares what ran,
 * in order, with expected traces. A table holds the dispatch rules: each row acts on a fresh Scene
 * whose callbacks append to one trace, then the trace, the logged errors and the final dispatch
 * depth are checked. Separate tests cover bound methods, forty nested dispatches and publishing
 * one frame later. The router's state outlives a test, so each one resets it before use and again
 * at its end, when callbacks still subscribed would point at dead locals.
 */
#include "core/messages/DataRouter.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tasks/TaskScheduler.h"

namespace zephrin {
namespace {

using engine::LogLevel;

constexpr DataType K1 = DataType::RaceSpeed;
constexpr DataType K2 = DataType::RaceGear;
constexpr DataType K3 = DataType::RaceDrift;
constexpr DataType K4 = DataType::RaceTimer;

// A scenario's world: named callbacks (equal when their names are equal) and a trace of what ran.
class Scene {
public:
    std::vector<std::string> trace;

    // Builds a callback whose equality rests on the name alone: the identity is the address of the
    // stored name, and the body plays no part. Callback("A") without a body therefore unsubscribes
    // an A that was subscribed with one. The default body captures this scene, so the scene must
    // outlive any publish that reaches it.
    ObserverCallback Callback(const std::string& name, std::function<void()> body = {}) {
        const std::string* identity = &Identity(name);
        if (!body) {
            body = [this, name] { trace.push_back(name); };
        }
        return ObserverCallback::FromFunction(identity, std::move(body), name);
    }

    void Note(const std::string& text) { trace.push_back(text); }
    void NoteDepth(const std::string& who) {
        Note(who + " depth " + std::to_string(DataRouter::DispatchDepth()));
    }
    // The publish runs its callbacks before the note is added, so their lines precede the
    // "delivered" line: one subscriber A gives "A", "RaceSpeed delivered".
    void NotePublish(DataType key, int32_t value) {
        bool delivered = DataRouter::Publish(key, value);
        Note(std::string(DataTypeName(key)) + (delivered ? " delivered" : " dropped"));
    }

private:
    // Returns the same element for equal names, adding it on first use; a second entry for "A"
    // would have another address and make two unequal callbacks.
    const std::string& Identity(const std::string& name) {
        for (const std::string& known : names_) {
            if (known == name) {
                return known;
            }
        }
        return names_.emplace_back(name);
    }

    // A deque leaves its elements in place when it grows at the end, so the addresses handed out
    // as identities stay valid; a vector would move them.
    std::deque<std::string> names_;
};

struct Scenario {
    const char* name;
    std::function<void(Scene&)> run;
    std::vector<std::string> trace;
    std::vector<std::string> errors;
};

const Scenario kScenarios[] = {
    {"nobody subscribed: dropped, nothing stored",
     [](Scene& s) {
         s.NotePublish(K1, 5);
         s.Note("read " + std::to_string(DataRouter::GetData<int32_t>(K1)));
     },
     {"RaceSpeed dropped", "read 0"},
     {}},
    {"double subscription calls once, one unsubscription removes it",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A"));
         DataRouter::Subscribe(K1, s.Callback("A"));
         s.NotePublish(K1, 0);
         DataRouter::Unsubscribe(K1, s.Callback("A"));
         s.NotePublish(K1, 0);
     },
     {"A", "RaceSpeed delivered", "RaceSpeed dropped"},
     {}},
    {"unsubscribed during a dispatch: still called by that dispatch, never after",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             s.Note("A");
             DataRouter::Unsubscribe(K1, s.Callback("A"));
             // B is still to come in the running dispatch, so it gets this one call; the second
             // publish then finds an empty list and is dropped.
             DataRouter::Unsubscribe(K1, s.Callback("B"));
         }));
         DataRouter::Subscribe(K1, s.Callback("B"));
         s.NotePublish(K1, 0);
         s.NotePublish(K1, 0);
     },
     {"A", "B", "RaceSpeed delivered", "RaceSpeed dropped"},
     {}},
    {"subscribed during a dispatch: not called by it, called by the next; pending-only key is dropped",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             s.Note("A");
             DataRouter::Subscribe(K1, s.Callback("C"));
             // D is only pending when RaceGear is published in the next step, so that publish
             // finds nobody. In the second round D is subscribed and runs inside A, hence before
             // C, which waits for its turn in the outer list.
             DataRouter::Subscribe(K2, s.Callback("D"));
             s.NotePublish(K2, 0);
         }));
         s.NotePublish(K1, 0);
         s.NotePublish(K1, 0);
     },
     {"A", "RaceGear dropped", "RaceSpeed delivered", "A", "D", "RaceGear delivered", "C",
      "RaceSpeed delivered"},
     {}},
    {"chain K1 -> K2 -> K3 nests to depth 3; changes apply when the outermost ends",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             s.NotePublish(K2, 0);
             // The K3 dispatch that subscribed F has ended by now, but K1's is still running, so F
             // is still pending and K4 is dropped.
             s.NotePublish(K4, 0);
             s.NoteDepth("A");
         }));
         DataRouter::Subscribe(K2, s.Callback("B", [&s] {
             s.NotePublish(K3, 0);
             s.NoteDepth("B");
         }));
         DataRouter::Subscribe(K3, s.Callback("C", [&s] {
             // Runs innermost, with K1, K2 and K3 all in progress, so the depth is 3. The notes
             // then unwind outwards: B at 2, A at 1, and 0 once the first publish has returned.
             s.NoteDepth("C");
             DataRouter::Unsubscribe(K1, s.Callback("A"));
             DataRouter::Subscribe(K1, s.Callback("E"));
             DataRouter::Subscribe(K4, s.Callback("F"));
         }));
         s.NotePublish(K1, 0);
         s.NoteDepth("after");
         s.NotePublish(K1, 0);
         s.NotePublish(K4, 0);
     },
     {"C depth 3", "RaceDrift delivered", "B depth 2", "RaceGear delivered", "RaceTimer dropped", "A depth 1",
      "RaceSpeed delivered", "after depth 0", "E", "RaceSpeed delivered", "F", "RaceTimer delivered"},
     {}},
    {"failing second of three: the others run, one error line",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A"));
         // The failure stays inside B's own call: C still runs and the publish still counts as
         // delivered. The error line carries the key, the callback's name and the exception's
         // text.
         DataRouter::Subscribe(K1, s.Callback("B", [] { throw std::runtime_error("wheel missing"); }));
         DataRouter::Subscribe(K1, s.Callback("C"));
         s.NotePublish(K1, 0);
     },
     {"A", "C", "RaceSpeed delivered"},
     {"DataRouter.NotifyWithCallbacks:  RaceSpeed  B  wheel missing"}},
    {"a callback throwing something that is no exception is logged too",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [] { throw 42; }));
         DataRouter::Subscribe(K1, s.Callback("B"));
         s.NotePublish(K1, 0);
     },
     {"B", "RaceSpeed delivered"},
     {"DataRouter.NotifyWithCallbacks:  RaceSpeed  A  unknown failure"}},
    {"reading under the wrong type logs and yields the default",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             s.Note("float " + std::to_string(DataRouter::GetData<float>(K1)));
             // Even the widening from int32_t to int64_t isn't made: the read gives 0 and not 7,
             // and the log names int64_t by its underlying type, long int.
             s.Note("long " + std::to_string(DataRouter::GetData<int64_t>(K1)));
             s.Note("int " + std::to_string(DataRouter::GetData<int32_t>(K1)));
         }));
         DataRouter::Publish(K1, 7);
     },
     {"float 0.000000", "long 0", "int 7"},
     {"DataRouter.GetData: RaceSpeed Unable to cast a value of type 'int' to type 'float'.",
      "DataRouter.GetData: RaceSpeed Unable to cast a value of type 'int' to type 'long int'."}},
    {"publishing a key inside its own dispatch is refused and ends that callback",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             s.Note("A");
             // The refusal leaves Publish as an exception, so "A went on" is never noted and the
             // router logs it under A like any other failure. The stored value isn't replaced: B
             // still reads 5, not 9.
             DataRouter::Publish(K1, 9);
             s.Note("A went on");
         }));
         DataRouter::Subscribe(K1, s.Callback("B", [&s] {
             s.Note("B read " + std::to_string(DataRouter::GetData<int32_t>(K1)));
         }));
         s.NotePublish(K1, 5);
     },
     {"A", "B read 5", "RaceSpeed delivered"},
     {"DataRouter.NotifyWithCallbacks:  RaceSpeed  A  the key RaceSpeed is already being dispatched"}},
    {"removed then added during a dispatch: subscribed afterwards, at the end of the list",
     [](Scene& s) {
         DataRouter::Subscribe(K2, s.Callback("B"));
         DataRouter::Subscribe(K2, s.Callback("C"));
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             // Removing and adding again is not a no-op: B loses its place, so the list B, C
             // becomes C, B.
             DataRouter::Unsubscribe(K2, s.Callback("B"));
             DataRouter::Subscribe(K2, s.Callback("B"));
         }));
         DataRouter::Publish(K1, 0);
         s.NotePublish(K2, 0);
     },
     {"C", "B", "RaceGear delivered"},
     {}},
    {"added then removed during a dispatch: the later call wins, not subscribed",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             DataRouter::Subscribe(K2, s.Callback("B"));
             DataRouter::Unsubscribe(K2, s.Callback("B"));
         }));
         DataRouter::Publish(K1, 0);
         s.NotePublish(K2, 0);
     },
     {"RaceGear dropped"},
     {}},
    {"a value stays readable by nested dispatches until its own dispatch ends",
     [](Scene& s) {
         // K1's dispatch is still open while K2's runs inside it, so B can read both values. The
         // literal is published as plain characters yet read back as std::string.
         DataRouter::Subscribe(K1, s.Callback("A", [] { DataRouter::Publish(K2, "second gear"); }));
         DataRouter::Subscribe(K2, s.Callback("B", [&s] {
             s.Note("outer " + std::to_string(DataRouter::GetData<int32_t>(K1)));
             s.Note("inner " + DataRouter::GetData<std::string>(K2));
         }));
         DataRouter::Publish(K1, 5);
         s.Note("after " + std::to_string(DataRouter::GetData<int32_t>(K1)));
     },
     {"outer 5", "inner second gear", "after 0"},
     {}},
    {"an empty object reads as any empty handle without a log; a live one of another type logs",
     [](Scene& s) {
         DataRouter::Subscribe(K1, s.Callback("A", [&s] {
             // A shared_ptr<int> converts to shared_ptr<const int> in C++, but the router makes no
             // such conversion, so the live object also reads as null. Both lines of the trace say
             // "empty"; the logged error is what tells the two publishes apart.
             bool empty = DataRouter::GetData<std::shared_ptr<const int>>(K1) == nullptr;
             s.Note(empty ? "empty" : "object");
         }));
         DataRouter::Publish(K1, std::shared_ptr<int>());
         DataRouter::Publish(K1, std::make_shared<int>(3));
     },
     {"empty", "empty"},
     {"DataRouter.GetData: RaceSpeed Unable to cast a value of type 'std::shared_ptr<int>' to type "
      "'std::shared_ptr<const int>'."}},
};

std::vector<std::string> ErrorLines(const engine::LogCapture& capture) {
    std::vector<std::string> errors;
    for (const engine::LogLine& line : capture.Lines()) {
        if (line.level == LogLevel::Error) {
            errors.push_back(line.text);
        }
    }
    return errors;
}

TEST(DataRouterTest, DispatchScenarios) {
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        DataRouter::ResetForTests();
        engine::LogCapture capture;
        Scene scene;
        scenario.run(scene);
        EXPECT_EQ(scene.trace, scenario.trace);
        EXPECT_EQ(ErrorLines(capture), scenario.errors);
        // Also holds after callbacks that threw: a level left open would keep later subscription
        // changes pending.
        EXPECT_EQ(DataRouter::DispatchDepth(), 0);
    }
    DataRouter::ResetForTests();
}

struct Listener {
    std::vector<std::string>* trace;
    void OnSpeed() { trace->push_back("speed " + std::to_string(DataRouter::GetData<int32_t>(K1))); }
    void OnFail() { throw std::runtime_error("no car"); }
    void OnConst() const {}
};

struct Panel {
    virtual ~Panel() = default;
    virtual void OnShow() { shown = "panel"; }
    std::string shown;
};
struct ShopPanel : Panel {
    void OnShow() override { shown = "shop"; }
};

std::vector<std::string>* freeTrace = nullptr;
void OnFreeSpeed() {
    freeTrace->push_back("free");
}

TEST(DataRouterTest, BoundMethodsCompareByTargetAndMethodAndNameThemselves) {
    std::vector<std::string> trace;
    Listener first{&trace};
    Listener second{&trace};
    using Callback = DataRouter::ObserverCallback;

    EXPECT_EQ(Callback::Bind<&Listener::OnSpeed>(&first), Callback::Bind<&Listener::OnSpeed>(&first));
    EXPECT_FALSE(Callback::Bind<&Listener::OnSpeed>(&first) == Callback::Bind<&Listener::OnSpeed>(&second));
    EXPECT_FALSE(Callback::Bind<&Listener::OnSpeed>(&first) == Callback::Bind<&Listener::OnFail>(&first));
    EXPECT_EQ(Callback::Bind<&OnFreeSpeed>(), Callback::Bind<&OnFreeSpeed>());
    EXPECT_FALSE(Callback::Bind<&OnFreeSpeed>() == Callback::Bind<&Listener::OnSpeed>(&first));
    EXPECT_EQ(Callback::Bind<&Listener::OnSpeed>(&first).Name(), "Listener::OnSpeed");
    EXPECT_EQ(Callback::Bind<&Listener::OnConst>(&first).Name(), "Listener::OnConst");
    EXPECT_EQ(Callback::Bind<&OnFreeSpeed>().Name(), "{anonymous}::OnFreeSpeed");

    DataRouter::ResetForTests();
    freeTrace = &trace;
    engine::LogCapture capture;
    DataRouter::Subscribe(K1, Callback::Bind<&Listener::OnSpeed>(&first));
    DataRouter::Subscribe(K1, Callback::Bind<&Listener::OnFail>(&second));
    DataRouter::Subscribe(K1, Callback::Bind<&OnFreeSpeed>());
    DataRouter::Subscribe(K1, Callback::Bind<&Listener::OnSpeed>(&second));
    // Calls go in subscription order: first, the failing method, the free function, second. The
    // trace gets "speed 120", "free", "speed 120", as the failing method adds an error instead of
    // a line.
    DataRouter::Publish(K1, 120);
    // Freshly bound callbacks remove the earlier ones. OnFail and the second listener's OnSpeed
    // stay, so 130 yields one trace line and a second error.
    DataRouter::Unsubscribe(K1, Callback::Bind<&Listener::OnSpeed>(&first));
    DataRouter::Unsubscribe(K1, Callback::Bind<&OnFreeSpeed>());
    DataRouter::Publish(K1, 130);

    EXPECT_EQ(trace, (std::vector<std::string>{"speed 120", "free", "speed 120", "speed 130"}));
    EXPECT_TRUE(
        capture.Has(LogLevel::Error, "DataRouter.NotifyWithCallbacks:  RaceSpeed  Listener::OnFail  no car"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);

    // A panel binds its base operation; the derived panel's override is what runs.
    ShopPanel shop;
    DataRouter::Subscribe(K2, Callback::Bind<&Panel::OnShow>(&shop));
    DataRouter::Publish(K2, 0);
    EXPECT_EQ(shop.shown, "shop");
    DataRouter::ResetForTests();
}

// Deep nesting moves the stored values as their stack grows; each level must still read its own.
TEST(DataRouterTest, DeepNestingKeepsEveryLevelsValue) {
    DataRouter::ResetForTests();
    engine::LogCapture capture;
    // The levels use keys 0 to 39, and each callback publishes the next key from inside its own
    // dispatch. Key 40 has no subscriber, so the innermost publish is dropped and the chain ends.
    constexpr int32_t kLevels = 40;
    using Big = std::array<int64_t, 32>;  // too big to live inside the slot
    std::vector<std::string> seen;
    std::deque<char> tokens(kLevels);
    for (int32_t level = 0; level < kLevels; ++level) {
        auto key = static_cast<DataType>(level);
        auto body = [level, key, &seen] {
            auto next = static_cast<DataType>(level + 1);
            if (level % 2 == 0) {
                // Even levels hand an array to the next level and odd levels hand on a string, so
                // even keys hold strings and odd keys arrays. Each level reads after the nested
                // publish has returned, when the deeper values have come and gone.
                DataRouter::Publish(next, Big{level + 1});
                seen.push_back(DataRouter::GetData<std::string>(key));
            } else {
                DataRouter::Publish(next, "level " + std::to_string(level + 1));
                seen.push_back(std::to_string(DataRouter::GetData<Big>(key)[0]));
            }
        };
        DataRouter::Subscribe(key, ObserverCallback::FromFunction(&tokens[level], body, "level"));
    }
    DataRouter::Publish(DataType::UI_Menu_FreeRide, std::string("level 0"));

    ASSERT_EQ(static_cast<int32_t>(seen.size()), kLevels);
    for (int32_t level = 0; level < kLevels; ++level) {
        std::string expected = level % 2 == 0 ? "level " + std::to_string(level) : std::to_string(level);
        // Reads happen while unwinding, innermost first: seen[0] comes from level 39 and seen[39]
        // from level 0. Level 5 must give "5" and level 4 "level 4".
        EXPECT_EQ(seen[static_cast<std::size_t>(kLevels - 1 - level)], expected);
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    DataRouter::ResetForTests();
}

TEST(DataRouterTest, PublishNextFramePublishesOneFrameLater) {
    DataRouter::ResetForTests();
    std::vector<std::string> trace;
    Listener listener{&trace};
    DataRouter::Subscribe(K1, ObserverCallback::Bind<&Listener::OnSpeed>(&listener));
    engine::TaskScheduler& scheduler = engine::TaskScheduler::Instance();
    const char host = 0;

    engine::TaskHandle handle = scheduler.Start(&host, DataRouter::PublishNextFrame(K1, 42), "publish");
    // Starting the task publishes nothing yet; the first ResumeFrame does, and ends the task. The
    // extra ResumeFrame further down shows that the value isn't published twice.
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(scheduler.IsRunning(handle));
    scheduler.ResumeFrame();
    EXPECT_EQ(trace, std::vector<std::string>{"speed 42"});
    EXPECT_FALSE(scheduler.IsRunning(handle));
    scheduler.ResumeFrame();
    EXPECT_EQ(trace.size(), 1u);

    // Nobody listening by then: the publish is dropped and the task still ends.
    handle = scheduler.Start(&host, DataRouter::PublishNextFrame(K2, 1), "publish");
    scheduler.ResumeFrame();
    EXPECT_FALSE(scheduler.IsRunning(handle));
    scheduler.Clear();
    DataRouter::ResetForTests();
}

}  // namespace
}  // namespace zephrin
