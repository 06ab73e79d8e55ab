#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "../../List/list.h"

namespace {

// The elements from head to tail as the list writes them.
template <class T>
std::string text(List<T>& list) {
    std::ostringstream os;
    os << list;
    return os.str();
}

// The elements from tail to head through the prev links; moves the cursor.
template <class T>
std::string backward(List<T>& list) {
    std::ostringstream os;
    for (bool more = list.move_tail(); more; more = list.move_prev()) os << list.get_current() << ' ';
    return os.str();
}

List<float> make(std::initializer_list<float> values) {
    List<float> list;
    for (float v : values) list.push_tail(v);
    return list;
}

// Equal keys with different tags show where sort puts equal elements.
struct tagged {
    int key = 0;
    char tag = ' ';
    bool operator>(const tagged& other) const { return key > other.key; }
    bool operator==(const tagged& other) const { return key == other.key && tag == other.tag; }
};
std::ostream& operator<<(std::ostream& os, const tagged& t) {
    return os << t.key << t.tag;
}

// Counts live elements, so that a node not released shows as a leak.
struct counted {
    static int live;
    int value = 0;
    counted() { ++live; }
    counted(const counted& other) : value(other.value) { ++live; }
    counted& operator=(const counted& other) {
        value = other.value;
        return *this;
    }
    ~counted() { --live; }
    bool operator>(const counted& other) const { return value > other.value; }
    bool operator==(const counted& other) const { return value == other.value; }
};
int counted::live = 0;

TEST(MarvikList, PushesSetTheCursorOnlyOnAnEmptyListsTail) {
    List<float> by_head;
    by_head.push_head(1.0f);
    EXPECT_TRUE(by_head.is_outofbounds());
    by_head.push_head(2.0f);
    EXPECT_EQ(text(by_head), "2 1 ");
    EXPECT_EQ(by_head.get_count(), 2u);

    List<float> by_tail;
    by_tail.push_tail(1.0f);
    ASSERT_FALSE(by_tail.is_outofbounds());
    EXPECT_EQ(by_tail.get_current(), 1.0f);
    by_tail.push_tail(2.0f);
    EXPECT_EQ(by_tail.get_current(), 1.0f);   // a later push_tail leaves the cursor alone
    EXPECT_EQ(text(by_tail), "1 2 ");
    EXPECT_EQ(backward(by_tail), "2 1 ");
}

TEST(MarvikList, PopTakesTheHeadAndEmptiesCleanly) {
    List<float> empty;
    EXPECT_EQ(empty.pop(), 0.0f);
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(empty.get_count(), 0u);

    List<float> list = make({1, 2, 3});
    list.move_next();   // cursor on 2
    EXPECT_EQ(list.pop(), 1.0f);
    EXPECT_EQ(list.get_current(), 2.0f);
    EXPECT_EQ(backward(list), "3 2 ");   // the new head has no prev
    EXPECT_EQ(list.pop(), 2.0f);
    EXPECT_EQ(list.pop(), 3.0f);
    EXPECT_TRUE(list.is_empty());
    EXPECT_TRUE(list.is_outofbounds());
    EXPECT_EQ(list.get_count(), 0u);
    list.push_tail(4.0f);   // reusable after emptying
    EXPECT_EQ(text(list), "4 ");
}

TEST(MarvikList, PopMovesACursorOnTheHeadToTheNewHead) {
    // The filter's scan-ahead cursor may still be on the record it takes off.
    List<float> list = make({1, 2});
    ASSERT_EQ(list.get_current(), 1.0f);
    list.pop();
    ASSERT_FALSE(list.is_outofbounds());
    EXPECT_EQ(list.get_current(), 2.0f);
    list.pop();
    EXPECT_TRUE(list.is_outofbounds());
}

TEST(MarvikList, PopValueRemovesTheFirstEqualElement) {
    struct Case {
        std::initializer_list<float> before;
        float value;
        float returned;
        const char* after;
        const char* after_backward;
        const char* cursor;   // element under the cursor afterwards, "" when out of bounds
    };
    const Case cases[] = {
        {{3, 5}, 7, 0, "3 5 ", "5 3 ", "5"},      // not found: nothing changes, cursor included
        {{5, 3, 5}, 5, 5, "3 5 ", "5 3 ", "3"},   // first 5 only; cursor to the head
        {{3, 5, 5}, 5, 5, "3 5 ", "5 3 ", "3"},
        {{3, 5}, 5, 5, "3 ", "3 ", "3"},          // the tail
        {{5}, 5, 5, "", "", ""},                  // the last node
        {{}, 5, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        List<float> list = make(c.before);
        list.move_tail();   // a cursor away from the head shows whether it moved
        EXPECT_EQ(list.pop_value(c.value), c.returned) << c.value;
        EXPECT_EQ(text(list), c.after) << c.value;
        std::ostringstream cursor;
        if (!list.is_outofbounds()) cursor << list.get_current();
        EXPECT_EQ(cursor.str(), c.cursor) << c.value;
        EXPECT_EQ(list.get_count(), static_cast<unsigned int>(std::string(c.after).size() / 2)) << c.value;
        EXPECT_EQ(backward(list), c.after_backward) << c.value;
    }
}

TEST(MarvikList, SortsAscending) {
    struct Case {
        std::initializer_list<float> before;
        const char* after;
        const char* after_backward;
    };
    const Case cases[] = {
        {{3, 1, 2}, "1 2 3 ", "3 2 1 "},
        {{}, "", ""},
        {{4}, "4 ", "4 "},
        {{5, 4, 3, 2, 1}, "1 2 3 4 5 ", "5 4 3 2 1 "},
        {{1, 2, 3}, "1 2 3 ", "3 2 1 "},
        {{2, -1, 2, 0, -1}, "-1 -1 0 2 2 ", "2 2 0 -1 -1 "},
    };
    for (const Case& c : cases) {
        List<float> list = make(c.before);
        list.sort();
        EXPECT_EQ(text(list), c.after);
        EXPECT_EQ(backward(list), c.after_backward);   // the prev links were relinked too
        EXPECT_EQ(list.get_count(), List<float>(make(c.before)).get_count());
    }
}

TEST(MarvikList, SortReversesEqualElementsAndKeepsTheCursorsNode) {
    List<tagged> list;
    for (const tagged t : {tagged{2, 'a'}, tagged{1, 'b'}, tagged{2, 'c'}, tagged{1, 'd'}, tagged{2, 'e'}})
        list.push_tail(t);
    list.move_next();
    list.move_next();   // on 2c
    list.sort();
    EXPECT_EQ(text(list), "1d 1b 2e 2c 2a ");
    EXPECT_EQ(list.get_current(), (tagged{2, 'c'}));
    EXPECT_TRUE(list.move_next());
    EXPECT_EQ(list.get_current(), (tagged{2, 'a'}));
    EXPECT_FALSE(list.move_next());
}

TEST(MarvikList, MoveNextStopsOutOfBounds) {
    List<float> list = make({1, 2});
    EXPECT_TRUE(list.move_next());
    EXPECT_FALSE(list.move_next());
    EXPECT_TRUE(list.is_outofbounds());
    EXPECT_FALSE(list.move_next());
    EXPECT_TRUE(list.is_outofbounds());
    EXPECT_TRUE(list.move_head());
    EXPECT_EQ(list.get_current(), 1.0f);

    List<float> empty;
    EXPECT_FALSE(empty.move_head());
    EXPECT_FALSE(empty.move_tail());
}

TEST(MarvikList, WritesEachElementFollowedByABlank) {
    List<float> list = make({1.5f, 2.0f});
    EXPECT_EQ(text(list), "1.5 2 ");
    List<float> empty;
    EXPECT_EQ(text(empty), "");
}

TEST(MarvikList, CopiesAreDeepAndSelfAssignmentChangesNothing) {
    List<float> original = make({1, 2, 3});
    List<float> constructed(original);
    List<float> assigned = make({9});
    assigned = original;
    original.pop();
    original.push_tail(4.0f);
    for (List<float>* copy : {&constructed, &assigned}) {
        EXPECT_EQ(text(*copy), "1 2 3 ");
        EXPECT_EQ(copy->get_count(), 3u);
        ASSERT_FALSE(copy->is_outofbounds());
        EXPECT_EQ(copy->get_current(), 1.0f);   // the cursor starts on the first node
    }

    original.move_tail();
    List<float>& same = original;
    original = same;
    EXPECT_EQ(text(original), "2 3 4 ");
    EXPECT_EQ(original.get_current(), 4.0f);

    List<float> empty;
    assigned = empty;
    EXPECT_TRUE(assigned.is_empty());
    EXPECT_TRUE(assigned.is_outofbounds());
    EXPECT_EQ(assigned.get_count(), 0u);
}

TEST(MarvikList, ReleasesEveryElement) {
    counted::live = 0;
    {
        List<counted> list;
        counted c;
        for (int i = 0; i < 5; ++i) {
            c.value = i;
            list.push_tail(c);
        }
        List<counted> copy(list);
        copy = list;
        list.pop();
        list.pop_value(c);
        list.move_head();
        list.pop_current();
        list.sort();
        EXPECT_EQ(counted::live, 1 + 2 + 5);   // c, two left in list, five in copy
    }
    EXPECT_EQ(counted::live, 0);
}

TEST(MarvikList, OtherRemovalsAndInsertionsKeepTheLinks) {
    List<float> list = make({1, 2, 3, 4});
    list.move_tail();
    EXPECT_EQ(list.pop_tail(), 4.0f);   // a cursor on the removed tail moves to the new tail
    EXPECT_EQ(list.get_current(), 3.0f);
    EXPECT_EQ(list.pop_current(), 3.0f);   // the cursor goes on to the next node, none here
    EXPECT_TRUE(list.is_outofbounds());
    EXPECT_EQ(list.pop_current(), 0.0f);
    EXPECT_EQ(text(list), "1 2 ");

    list.move_head();
    list.push_current(0.5f);   // in front of the cursor, which stays
    EXPECT_EQ(list.get_current(), 1.0f);
    list.move_next();
    list.move_next();          // out of bounds: at the tail
    list.push_current(3.0f);
    list.push(4.0f);
    EXPECT_EQ(text(list), "0.5 1 2 3 4 ");
    EXPECT_EQ(backward(list), "4 3 2 1 0.5 ");

    EXPECT_TRUE(list.move_value(2.0f));
    EXPECT_EQ(list.pop_current(), 2.0f);
    EXPECT_EQ(list.get_current(), 3.0f);
    EXPECT_FALSE(list.move_value(7.0f));
    EXPECT_EQ(list.get_current(), 3.0f);
    EXPECT_EQ(list.pop_head(), 0.5f);
    EXPECT_EQ(text(list), "1 3 4 ");
    EXPECT_EQ(backward(list), "4 3 1 ");
    EXPECT_EQ(List<float>().pop_tail(), 0.0f);
}

TEST(MarvikListDeathTest, CurrentOutOfBoundsFailsItsAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    List<float> list;
    EXPECT_DEATH(list.get_current(), "list.tpp:[0-9]+.*Assertion `current' failed");
}

} // namespace
