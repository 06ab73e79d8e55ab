/*
 * Drives median_filter directly: a window whose size is set first, filled by add_value until
 * is_full, written in ascending order by display, whose median is the element at a 1-based
 * lower-middle index. is_valid accepts a depth no farther than the threshold from that median, and
 * remove_value frees a slot for the next add_value. The death tests show that get_median needs a
 * full window and is_valid needs a positive threshold, so the calls run in that order: set the
 * size and threshold, fill, then judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "median_filter.h"

namespace {

std::string window(median_filter& f) {
    std::ostringstream os;
    f.display(os);
    return os.str();
}

// The index is (n + 1) / 2 in integer division and 1-based: 4 gives 2, 51 gives 26, 500 gives 250.
TEST(MarvikMedian, MedianIndexIsTheLowerMiddle) {
    struct Case {
        unsigned int n, want;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {51, 26}, {500, 250}};
    for (const Case& c : cases) {
        median_filter f;
        f.set_filter_size(c.n);
        EXPECT_EQ(f.get_median_index(), c.want) << c.n;
    }
}

// The window is shown sorted whatever the order of adding; add_value refuses a fourth value and
// leaves the window as it was, and remove_value reports true even when no equal value is held.
TEST(MarvikMedian, AddValueStopsAtAFullWindow) {
    median_filter f;
    EXPECT_TRUE(f.is_full());   // a new filter has size 0
    f.set_filter_size(3);
    EXPECT_FALSE(f.is_full());
    EXPECT_TRUE(f.add_value(5));
    EXPECT_TRUE(f.add_value(1));
    EXPECT_TRUE(f.add_value(3));
    EXPECT_TRUE(f.is_full());
    EXPECT_FALSE(f.add_value(2));
    EXPECT_EQ(window(f), "1 3 5 ");
    EXPECT_EQ(f.get_median(), 3.0f);
    EXPECT_TRUE(f.remove_value(7));   // nothing equal: nothing removed
    EXPECT_EQ(window(f), "1 3 5 ");
    EXPECT_TRUE(f.remove_value(3));
    EXPECT_FALSE(f.is_full());
    EXPECT_EQ(window(f), "1 5 ");
}

// Sorted, the window is 10 20 30 40; index (4 + 1) / 2 = 2 picks 20.
TEST(MarvikMedian, EvenSizeTakesTheSecondSmallest) {
    median_filter f;
    f.set_filter_size(4);
    for (float v : {40.0f, 10.0f, 30.0f, 20.0f}) f.add_value(v);
    EXPECT_EQ(f.get_median(), 20.0f);
}

// The window stays in order as depths come and go, so its median is always
// the one a full sort would give, duplicates included.
TEST(MarvikMedian, MedianMatchesAFullSortAsTheWindowChanges) {
    // A fixed seed draws the same sequence on every run, so a failing step can be reproduced;
    // halves from -2 to 4 give only 13 distinct values, so windows hold many duplicates.
    std::mt19937 random(20040315);
    std::uniform_int_distribution<int> pick(-4, 8);
    for (unsigned int n = 1; n <= 12; ++n) {
        median_filter f;
        f.set_filter_size(n);
        std::vector<float> held;
        for (int step = 0; step < 200; ++step) {
            // Refilling before each check is needed because get_median asserts a full window.
            while (!f.is_full()) {
                const float v = static_cast<float>(pick(random)) * 0.5f;
                f.add_value(v);
                held.push_back(v);
            }
            std::vector<float> sorted = held;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(f.get_median(), sorted[f.get_median_index() - 1]) << "n " << n << " step " << step;
            std::ostringstream want;
            for (float v : sorted) want << v << ' ';
            ASSERT_EQ(window(f), want.str()) << "n " << n << " step " << step;

            // Take out one or two held depths, as the filter does after a rejection.
            for (int k = 0; k < 1 + step % 2 && !held.empty(); ++k) {
                const std::size_t at = static_cast<std::size_t>(random() % held.size());
                f.remove_value(held[at]);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
    }
}

TEST(MarvikMedian, AcceptsDistancesUpToTheThreshold) {
    median_filter f;
    f.set_filter_size(3);
    f.set_threshold(5.0);
    // Sorted 8 10 12, the median is 10, so with threshold 5 the accepted range is 5 to 15, both
    // ends included.
    for (float v : {10.0f, 12.0f, 8.0f}) f.add_value(v);
    struct Case {
        float depth;
        bool want;
    };
    const Case cases[] = {
        {10.0f, true}, {15.0f, true}, {5.0f, true},   // exactly the threshold away
        {15.001f, false}, {4.999f, false}, {-10.0f, false}, {1000.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(f.is_valid(c.depth), c.want) << c.depth;
}

// Unlike get_median, is_valid works on a window that is not full, using the index for the count
// held: two values give (2 + 1) / 2 = 1, so 10, and three values give 2, so 20.
TEST(MarvikMedian, AWindowThatCannotRefillUsesTheDepthsItHolds) {
    median_filter f;
    f.set_filter_size(5);
    f.set_threshold(1.0);
    EXPECT_TRUE(f.is_valid(1000.0f));   // empty: nothing to judge against
    f.add_value(10.0f);
    f.add_value(20.0f);
    EXPECT_TRUE(f.is_valid(10.5f));     // two held: position 1, the lower
    EXPECT_FALSE(f.is_valid(20.0f));
    f.add_value(30.0f);
    EXPECT_TRUE(f.is_valid(20.0f));     // three held: position 2
}

// The threadsafe style re-runs the test binary in the child, and the regex expects the assertion
// text together with the source file name.
TEST(MarvikMedianDeathTest, PreconditionsAreAsserted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    median_filter f;
    f.set_filter_size(3);
    f.add_value(1.0f);
    EXPECT_DEATH(f.get_median(), "median_filter.cpp:[0-9]+.*Assertion `is_full\\(\\)' failed");
    EXPECT_DEATH(f.is_valid(1.0f), "median_filter.cpp:[0-9]+.*Assertion `threshold > 0' failed");
    f.set_threshold(-1.0);
    EXPECT_DEATH(f.is_valid(1.0f), "Assertion `threshold > 0' failed");
}

} // namespace
