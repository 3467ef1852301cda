/*
 * Checks which calls of CryptoPlayerPrefs notify listeners, with what key and type, and whether
 * before or after the change. The fixture registers recorders that append to one `events` list, so
 * comparing the whole list also catches a notification too many or in the wrong order. Listeners
 * are static state: those added through the helpers of PrefsTest are removed at tear-down, while
 * tests that remove one themselves register it directly to get its handle.
 */
#include "PrefsTestFixture.h"

#include "engine/log/Log.h"

#include <stdexcept>

namespace zephrin::testing {
namespace {

using Type = CryptoPlayerPrefsValueType;

struct Event {
    std::string what;
    std::string key;
    // Deletes carry no type, so recorded and expected events both keep this default and compare
    // equal.
    Type type = Type::Int;
    bool operator==(const Event&) const = default;
};

class NotificationTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        OnRead([this](const std::string& key, Type type) { events.push_back({"read", key, type}); });
        OnWrite([this](const std::string& key, Type type) { events.push_back({"write", key, type}); });
        OnDelete([this](const std::string& key) { events.push_back({"delete", key}); });
        OnDeleteAll([this] { events.push_back({"delete all", ""}); });
    }
    std::vector<Event> events;
};

TEST_F(NotificationTest, EachSetAnnouncesOneWriteOfItsOwnType) {
    CryptoPlayerPrefs::SetInt("a", 1);
    CryptoPlayerPrefs::SetLong("b", 2);
    CryptoPlayerPrefs::SetFloat("c", 3);
    CryptoPlayerPrefs::SetString("d", "4");
    std::vector<Event> expected = {
        {"write", "a", Type::Int}, {"write", "b", Type::Long}, {"write", "c", Type::Float}, {"write", "d", Type::String}};
    EXPECT_EQ(events, expected);
}

TEST_F(NotificationTest, ReadsOfPresentKeysAreAnnouncedOnceAndAbsentOnesNever) {
    CryptoPlayerPrefs::SetLong("b", 2);
    CryptoPlayerPrefs::SetFloat("c", 3);
    // Drops the two writes that prepared the entries, leaving the reads to be compared.
    events.clear();
    CryptoPlayerPrefs::GetLong("b");
    CryptoPlayerPrefs::GetFloat("c");
    CryptoPlayerPrefs::GetInt("absent");
    CryptoPlayerPrefs::GetString("absent");
    // Asking whether a key exists does not count as a read.
    CryptoPlayerPrefs::HasKey("b");
    std::vector<Event> expected = {{"read", "b", Type::Long}, {"read", "c", Type::Float}};
    EXPECT_EQ(events, expected);
}

TEST_F(NotificationTest, DeleteAndDeleteAllAreAnnouncedAfterTheyHappen) {
    CryptoPlayerPrefs::SetInt("a", 1);
    bool goneWhenTold = false;
    // Looks at the store from inside the notification, which proves that the entry is removed
    // before listeners are told. HasKey adds no event of its own.
    OnDelete([&](const std::string& key) { goneWhenTold = !CryptoPlayerPrefs::HasKey(key); });
    events.clear();
    CryptoPlayerPrefs::DeleteKey("a");
    CryptoPlayerPrefs::DeleteAll();
    std::vector<Event> expected = {{"delete", "a"}, {"delete all", ""}};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(goneWhenTold);
}

TEST_F(NotificationTest, SaveTellsListenersBeforeTheFlushAndFlushesWhatTheyWrite) {
    // This listener writes while Save is running. The value reaches the file only if the flush
    // comes after the listeners.
    OnSave([] { CryptoPlayerPrefs::SetString("snapshot", "taken"); });
    CryptoPlayerPrefs::SetInt("Silver", 5);
    ASSERT_TRUE(CryptoPlayerPrefs::Save());
    // Throws away the state in memory, so the values below come from the file.
    ASSERT_TRUE(engine::PlayerPrefs::Reload());
    EXPECT_EQ(CryptoPlayerPrefs::GetString("snapshot"), "taken");
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 5);
}

TEST_F(NotificationTest, RemovedListenerIsNotCalled) {
    int calls = 0;
    auto handle = CryptoPlayerPrefs::AddWriteListener([&](const std::string&, Type) { ++calls; });
    CryptoPlayerPrefs::SetInt("a", 1);
    CryptoPlayerPrefs::RemoveWriteListener(handle);
    CryptoPlayerPrefs::SetInt("a", 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(NotificationTest, ListenerRemovingItselfDuringANotificationIsSafe) {
    int calls = 0;
    // Declared first and captured by reference, because the listener is built before
    // AddWriteListener returns its handle. By the time it runs, the handle is set.
    CryptoPlayerPrefs::ListenerHandle handle = 0;
    handle = CryptoPlayerPrefs::AddWriteListener([&](const std::string&, Type) {
        ++calls;
        CryptoPlayerPrefs::RemoveWriteListener(handle);
    });
    CryptoPlayerPrefs::SetInt("a", 1);
    CryptoPlayerPrefs::SetInt("a", 2);
    EXPECT_EQ(calls, 1);
    // The fixture's recorder still hears both writes, so removal in the middle of a notification
    // did not make the store skip it.
    EXPECT_EQ(events.size(), 2u);
}

// A failing listener must not keep the others (cloud save among them) from hearing about a change.
TEST_F(NotificationTest, FailingListenerIsLoggedAndTheOthersStillRun) {
    OnWrite([](const std::string&, Type) { throw std::runtime_error("disk full"); });
    int laterCalls = 0;
    // Added after the throwing listener, so a count of 1 shows that the exception did not end the
    // round.
    OnWrite([&](const std::string&, Type) { ++laterCalls; });
    OnSave([] { throw std::runtime_error("no slot"); });
    engine::LogCapture capture;
    CryptoPlayerPrefs::SetInt("Silver", 7);
    // An exception from a save listener is logged but does not stop the flush; the reload below
    // confirms that 7 is in the file.
    EXPECT_TRUE(CryptoPlayerPrefs::Save());
    EXPECT_TRUE(capture.Has(engine::LogLevel::Error,
                            "CryptoPlayerPrefs persistence notification failed during write for key 'Silver': disk full"));
    EXPECT_TRUE(
        capture.Has(engine::LogLevel::Error, "CryptoPlayerPrefs persistence notification failed during save: no slot"));
    EXPECT_EQ(laterCalls, 1);
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 7);
    ASSERT_TRUE(engine::PlayerPrefs::Reload());
    EXPECT_EQ(CryptoPlayerPrefs::GetInt("Silver"), 7);
}

}  // namespace
}  // namespace zephrin::testing
