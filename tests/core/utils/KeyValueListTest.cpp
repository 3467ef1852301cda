/*
 * Checks a list of key and value pairs that keeps insertion order, and a read-only view over a
 * map. The list is mostly compared through its text form, which shows order, keys and values at
 * once. For both types the refused operations are also run, followed by a check that the contents
 * didn't change.
 */
#include "core/utils/KeyValueList.h"
#include "core/utils/ReadOnlyDictionaryWrapper.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zephrin {
namespace {

using List = KeyValueList<std::string, int>;

std::vector<std::string> KeysInOrder(const List& list) {
    std::vector<std::string> keys;
    for (auto [key, value] : list) {
        keys.push_back(key);
    }
    return keys;
}

TEST(KeyValueList, KeepsInsertionOrderWhenAValueIsReplaced) {
    List list;
    list.Set("b", 2);
    list.Set("a", 1);
    // Setting an existing key changes the value in place, so b stays ahead of a.
    list.Set("b", 3);
    EXPECT_EQ(KeysInOrder(list), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(list["b"], 3);
    EXPECT_EQ(list.ValueAt(1), 1);
    EXPECT_EQ(list.IndexOfKey("a"), 1);
    EXPECT_EQ(list.IndexOfKey("z"), -1);
    EXPECT_EQ(list.ToString(), "[b:3, a:1]");
    EXPECT_EQ(List{}.ToString(), "[]");
}

TEST(KeyValueList, LookupsInsertAndRemoveKeepBothListsInStep) {
    List list({"a", "c"}, {1, 3});
    list.Insert(1, "b", 2);
    // Index 3 equals the count at this point, so inserting there appends.
    list.Insert(3, std::pair<std::string, int>{"d", 4});
    EXPECT_EQ(list.ToString(), "[a:1, b:2, c:3, d:4]");
    int value = 0;
    EXPECT_TRUE(list.TryGetValue("c", value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(list.TryGetValue("x", value));
    EXPECT_TRUE(list.ContainsValue(4));
    EXPECT_FALSE(list.ContainsValue(5));

    list.Remove("a");
    // Indices are those after the removal of a: the list is b, c, d, and index 2 is d.
    list.RemoveAt(2);
    list.SetValueAt(0, 20);
    EXPECT_EQ(list.ToString(), "[b:20, c:3]");

    List copy;
    // The key that is already in the target keeps its place and gets the new value 3, while b is
    // appended behind it.
    copy.Set("c", 0);
    list.CopyTo(copy);
    EXPECT_EQ(copy.ToString(), "[c:3, b:20]");
    std::array<int, 4> values{};
    // The second argument is the position of the first value written, so slots 0 and 3 keep their
    // zeros.
    list.CopyValuesTo(values, 1);
    EXPECT_EQ(values, (std::array<int, 4>{0, 20, 3, 0}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(KeyValueList, MisuseFailsWithItsErrorAndChangesNothing) {
    List list;
    list.Set("a", 1);
    list.Set("b", 2);
    try {
        list.Insert(0, "a", 9);
        FAIL() << "duplicate key accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Cannot insert duplicate key.");
    }
    EXPECT_THROW((void)list.Get("missing"), std::out_of_range);
    EXPECT_THROW(list.Remove("missing"), std::out_of_range);
    // Two entries make 0 and 1 the valid indices; the count itself is already out of range for
    // reading and writing.
    EXPECT_THROW((void)list.ValueAt(2), std::out_of_range);
    EXPECT_THROW(list.SetValueAt(2, 0), std::out_of_range);
    EXPECT_THROW(list.Insert(5, "c", 3), std::out_of_range);
    std::array<int, 2> small{};
    // Two values starting at slot 1 need three slots. The size is checked before anything is
    // written, as the untouched array below shows.
    EXPECT_THROW(list.CopyValuesTo(small, 1), std::out_of_range);
    // One key without a value: the two lists must have the same length.
    EXPECT_THROW(List({"a"}, {}), std::invalid_argument);
    EXPECT_EQ(list.ToString(), "[a:1, b:2]");
    EXPECT_EQ(small, (std::array<int, 2>{0, 0}));
}

TEST(ReadOnlyDictionaryWrapper, ShowsLaterChangesOfTheDictionary) {
    std::map<std::string, int> dictionary{{"a", 1}};
    // The view refers to the map instead of copying it, so the map has to outlive the view.
    ReadOnlyDictionaryWrapper view(dictionary);
    dictionary["b"] = 2;
    EXPECT_TRUE(view.ContainsKey("b"));
    EXPECT_EQ(view["b"], 2);
    EXPECT_EQ(view.Count(), 2u);
    EXPECT_EQ(view.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(view.Values(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(view.Contains({"a", 1}));
    // Both parts of the pair have to match; the key alone isn't enough.
    EXPECT_FALSE(view.Contains({"a", 2}));
    int value = 0;
    EXPECT_FALSE(view.TryGetValue("c", value));
    // Unlike operator[] of std::map, the lookup of an absent key throws and adds no entry.
    EXPECT_THROW((void)view["c"], std::out_of_range);
}

TEST(ReadOnlyDictionaryWrapper, EveryChangeIsRefused) {
    std::map<std::string, int> dictionary{{"a", 1}};
    ReadOnlyDictionaryWrapper view(dictionary);
    // Both overloads of Add and Remove are listed, since each has to refuse by itself.
    const std::function<void()> changes[] = {
        [&] { view.Add("b", 2); },
        [&] { view.Add(std::map<std::string, int>::value_type{"b", 2}); },
        [&] { view.Set("a", 5); },
        [&] { view.Remove("a"); },
        [&] { view.Remove(std::map<std::string, int>::value_type{"a", 1}); },
        [&] { view.Clear(); },
    };
    for (const auto& change : changes) {
        try {
            change();
            // Records the failure without leaving the test, so the remaining changes are still
            // tried.
            ADD_FAILURE() << "change accepted";
        } catch (const NotSupportedError& error) {
            EXPECT_STREQ(error.what(), "This dictionary is read-only");
        }
    }
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_EQ(dictionary, (std::map<std::string, int>{{"a", 1}}));
}

}  // namespace
}  // namespace zephrin
