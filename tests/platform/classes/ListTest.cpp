/*
 * Checks that a list of pointers keeps its order through edits and that a bad index raises an
 * error without changing the entries. The entries are addresses of local integers, so comparisons
 * are about identity and not about the numbers behind them.
 */
#include "tavistel/platform/classes/List.h"

#include <functional>
#include <gtest/gtest.h>

namespace tav {
namespace {

std::vector<int*> Contents(const TList<int>& List) {
    return {List.begin(), List.end()};
}

TEST(List, EditsKeepOrder) {
    int a = 1, b = 2, c = 3, d = 4;
    TList<int> list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&b), 1);
    list.Insert(2, &c); // at Count: appended
    list.Insert(0, &d);
    EXPECT_EQ(Contents(list), (std::vector<int*>{&d, &a, &b, &c}));
    // From d, a, b, c the exchange gives c, a, b, d; moving the first entry to index 2 then gives
    // a, b, c, d.
    list.Exchange(0, 3);
    list.Move(0, 2);
    EXPECT_EQ(Contents(list), (std::vector<int*>{&a, &b, &c, &d}));
    list.Add(&b);
    EXPECT_EQ(list.Remove(&b), 1); // the first entry goes
    // The list is now a, c, d, b, so the second b is found at index 3.
    EXPECT_EQ(list.Remove(&b), 3);
    EXPECT_EQ(list.Remove(&b), -1);
    EXPECT_EQ(list.IndexOf(&d), 2);
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Last(), &d);
}

TEST(List, BadIndexFailsAndChangesNothing) {
    int a = 1, b = 2;
    // Each operation meets a fresh list of two entries, so 2 is the first index past the end.
    // Insert alone accepts 2, as an append, and is therefore tried with 3.
    const std::vector<std::pair<const char*, std::function<void(TList<int>&)>>> cases = {
        {"Items(-1)", [](TList<int>& l) { l.Items(-1); }},
        {"Items(Count)", [](TList<int>& l) { l[2]; }},
        {"Put(2)", [&](TList<int>& l) { l.Put(2, &a); }},
        {"Insert(Count + 1)", [&](TList<int>& l) { l.Insert(3, &a); }},
        {"Insert(-1)", [&](TList<int>& l) { l.Insert(-1, &a); }},
        {"Delete(2)", [](TList<int>& l) { l.Delete(2); }},
        {"Exchange(0, 2)", [](TList<int>& l) { l.Exchange(0, 2); }},
        {"Move(0, 2)", [](TList<int>& l) { l.Move(0, 2); }},
        {"Move(2, 0)", [](TList<int>& l) { l.Move(2, 0); }},
        {"First of empty",
         [](TList<int>& l) {
             l.Clear();
             l.First();
         }},
    };
    for (const auto& [name, op] : cases) {
        TList<int> list;
        list.Add(&a);
        list.Add(&b);
        try {
            op(list);
            ADD_FAILURE() << name << " did not fail";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds") << name;
        }
        // The last case empties the list itself, so its contents are not compared.
        if (list.Count() == 2) {
            EXPECT_EQ(Contents(list), (std::vector<int*>{&a, &b})) << name;
        }
    }
}

} // namespace
} // namespace tav
