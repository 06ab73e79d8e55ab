/*
 * Checks cb_median_filter by writing a stream of depth records to a temporary file, running
 * do_filter into a string stream and comparing the output with the same stream in which the
 * expected rejections carry a leading '#'. Hand-picked cases fix the median position, the
 * threshold edge and repeated depths. Further tests cover a pass-through when there are too few
 * valid records, setup checks made before the input is opened, read and write failures, and
 * copies. A reference model of the filter's steps is then matched against random streams.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cb_median_filter.h"
#include "run_program.h"

namespace {

// Each record line is this 25-character lead followed by the depth field.
const std::string lead = "2004 075 12:00:01.250 EM ";

struct filtered {
    int status;
    std::string out;
};

// Each run gets its own temporary directory, and the status and everything written come back
// together so that a case can check both.
filtered run_filter(const std::string& input, unsigned int size, double threshold) {
    TempDir dir;
    cb_median_filter f(dir.write("cb.asc", input).c_str());
    f.set_filter_size(size);
    f.set_threshold(threshold);
    std::ostringstream out;
    const int status = f.do_filter(out);
    return {status, out.str()};
}

// A stream of records: "H..." is a header line taken as written, anything else
// the depth field of a record.
std::string stream(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (item[0] == 'H' ? "# " + item : lead + item) + "\n";
    return text;
}

// The same stream with the records at the given positions commented out.
std::string stream_rejecting(const std::vector<std::string>& items, const std::vector<int>& rejected) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool out = std::find(rejected.begin(), rejected.end(), static_cast<int>(i)) != rejected.end();
        // A rejected record gets '#' directly before the lead, with no blank between them. Header
        // lines keep their "# " and are never marked.
        text += (items[i][0] == 'H' ? "# " + items[i] : (out ? "#" : "") + lead + items[i]) + "\n";
    }
    return text;
}

TEST(MarvikFilter, RejectsDepthsFarFromTheLocalMedian) {
    struct Case {
        const char* what;
        unsigned int size;
        double threshold;
        std::vector<std::string> depths;
        std::vector<int> rejected;
    };
    // Positions count header lines as well. In "one spike" the window for 50 holds 11, 12 and 50;
    // its median is 12, and 50 is 38 away from it.
    const std::vector<Case> cases = {
        {"smooth slope", 3, 5, {"1", "2", "3", "4", "5", "6"}, {}},
        {"one spike", 3, 5, {"10", "11", "50", "12", "13", "14", "15", "16"}, {2}},
        {"headers stay in place", 3, 5,
         {"H start", "10", "11", "H middle", "50", "12", "13", "H again", "14", "15", "16", "H end"}, {4}},
        // m = 2 of 4: 10 passes against 10; against the upper middle (20) it would not
        {"even size takes the lower middle", 4, 5, {"10", "0", "20", "30"}, {1, 2, 3}},
        {"distance equal to the threshold", 3, 5, {"10", "15", "10", "15", "10"}, {}},
        {"just beyond the threshold", 3, 5, {"10", "15.5", "10", "10"}, {1}},
        {"negative depths", 3, 5, {"-3000", "-3001", "-2950", "-3002", "-3003"}, {2}},
        {"size 1 judges each depth alone", 1, 0.5, {"10", "50", "10", "10"}, {}},
        // a rejected depth leaves the window twice, the second time taking an
        // equal depth still ahead; the end is judged against what remains
        {"repeated depths", 3, 5, {"10", "50", "10", "50", "50", "10", "10", "10", "50"}, {1, 2, 3, 4, 8}},
        {"invalid records are commented but not tested", 3, 5, {"10", "11", "1.2.3", "12", "50", "13"}, {2, 4}},
    };
    // Each case reports its description on failure; a status of 0 means the run finished.
    for (const Case& c : cases) {
        const filtered r = run_filter(stream(c.depths), c.size, c.threshold);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, stream_rejecting(c.depths, c.rejected)) << c.what;
    }
}

TEST(MarvikFilter, FewerValidRecordsThanTheSizePassThrough) {
    const std::vector<std::string> items = {"H header", "10", "1000", "1e3", "H tail", "11"};
    // Three valid depths against a size of 4, so no depth is tested and 1000 passes beside 10 and
    // 11. "1e3" is still commented out because it is invalid.
    const filtered r = run_filter(stream(items), 4, 5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, stream_rejecting(items, {3}));   // only the digit line without a depth gets '#'
}

TEST(MarvikFilter, EmptyInputGivesEmptyOutput) {
    const filtered r = run_filter("", 3, 5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST(MarvikFilter, SetUpIsCheckedBeforeTheInputIsOpened) {
    struct Case {
        unsigned int size;
        double threshold;
        int want;
    };
    const Case cases[] = {
        {0, 5, filter_not_setup},
        {3, 0, filter_not_setup},
        {3, -5, filter_not_setup},   // would otherwise reject every depth
        {3, 1e-50, filter_not_setup},   // zero once narrowed to float
        {3, 5, filter_no_input},
    };
    // Every filter here reads a path that does not exist. A good setup therefore shows up as
    // filter_no_input, while a bad one must return filter_not_setup before the path is tried.
    // Nothing is written in either case.
    for (const Case& c : cases) {
        cb_median_filter f("/nonexistent/cb.asc");
        f.set_filter_size(c.size);
        f.set_threshold(c.threshold);
        std::ostringstream out;
        EXPECT_EQ(f.do_filter(out), c.want) << c.size << ' ' << c.threshold;
        EXPECT_EQ(out.str(), "");
    }
}

TEST(MarvikFilter, UnreadableInputAndUnwritableOutputAreReported) {
    TempDir dir;
    // A directory passed as the input path gives filter_no_input.
    cb_median_filter from_directory(dir.path().c_str());
    from_directory.set_filter_size(3);
    from_directory.set_threshold(5);
    std::ostringstream out;
    EXPECT_EQ(from_directory.do_filter(out), filter_no_input);
    EXPECT_EQ(out.str(), "");

    // With four records, size 3 filters them and size 50 passes them through. /dev/full fails
    // writes, and both paths must report filter_write_failed.
    for (unsigned int size : {3u, 50u}) {   // filtering and passing through
        cb_median_filter f(dir.write("cb.asc", stream({"10", "11", "12", "13"})).c_str());
        f.set_filter_size(size);
        f.set_threshold(5);
        std::ofstream full("/dev/full");
        EXPECT_EQ(f.do_filter(full), filter_write_failed) << size;
    }
}

TEST(MarvikFilter, CopiesKeepTheirOwnInputPath) {
    TempDir dir;
    const std::string path = dir.write("cb.asc", stream({"10", "50", "11", "12"}));
    // copy starts on a path that does not exist, so a status of 0 can only come from the path it
    // is given by assignment.
    cb_median_filter copy("/nonexistent");
    {
        cb_median_filter original(path.c_str());
        original.set_filter_size(3);
        original.set_threshold(5);
        // The original and the copy built from it are destroyed at the end of the block. copy is
        // used after that, with its size and threshold carried over, and it must come through
        // assigning itself unchanged.
        cb_median_filter constructed(original);
        copy = constructed;
        copy = copy;
    }
    std::ostringstream out;
    EXPECT_EQ(copy.do_filter(out), 0);
    EXPECT_EQ(out.str(), stream_rejecting({"10", "50", "11", "12"}, {1}));
}

// The filter's steps taken literally, with the window re-sorted in full for
// every test: what the stream filter gives must match it on any input,
// however many depths repeat.
std::vector<bool> literal_rejections(const std::vector<int>& depths, unsigned int n, float threshold) {
    // depths: -1 stands for a header line
    std::vector<bool> rejected(depths.size(), false);
    // Only valid depths count. With fewer than n of them nothing is rejected.
    unsigned int remaining = static_cast<unsigned int>(std::count_if(depths.begin(), depths.end(),
                                                                     [](int d) { return d >= 0; }));
    if (remaining < n) return rejected;
    // m is the median's 1-based position: 2 for both n = 3 and n = 4, so an even size takes the
    // lower middle.
    const unsigned int m = n / 2 + n % 2;
    std::vector<float> window;
    std::vector<float> recent;
    auto remove_first = [&window](float v) {
        const auto at = std::find(window.begin(), window.end(), v);
        if (at != window.end()) window.erase(at);
    };
    std::size_t cursor = 0;
    for (std::size_t head = 0; head < depths.size(); ++head) {
        // The window holds up to n depths read ahead by a cursor that never falls behind head. Any
        // removal is refilled from records further on, with headers skipped.
        cursor = std::max(cursor, head);
        while (cursor < depths.size() && window.size() < n) {
            if (depths[cursor] >= 0) window.insert(window.begin(), static_cast<float>(depths[cursor]));
            ++cursor;
        }
        // Header lines are not judged and do not lower remaining.
        if (depths[head] < 0) continue;
        const float depth = static_cast<float>(depths[head]);
        --remaining;
        bool ok = true;
        if (!window.empty()) {
            std::vector<float> sorted = window;
            std::sort(sorted.begin(), sorted.end());
            const auto held = static_cast<unsigned int>(sorted.size());
            // Near the end, when the window holds fewer than n depths, the median is the lower
            // middle of what it holds: 3 held gives position 2.
            const unsigned int position = held >= n ? m : held / 2 + held % 2;
            const float median = sorted[position - 1];
            // A distance equal to the threshold passes. An empty window passes every depth.
            ok = (median > depth ? median - depth : depth - median) <= threshold;
        }
        rejected[head] = !ok;
        // remaining now counts the valid depths after this one, and the window is changed only
        // while more than n of them are left.
        if (remaining > n) {
            recent.push_back(depth);
            // Once recent holds more than m - 1 depths, the oldest one leaves the window by value.
            // The first equal float found is removed, and it may be a later depth of the same
            // value.
            if (recent.size() > m - 1) {
                remove_first(recent.front());
                recent.erase(recent.begin());
            }
            // A rejected depth also leaves the window while more than n + 1 depths remain. It can
            // therefore leave twice: here, and again later as the oldest recent depth.
            if (!ok && remaining > n + 1) remove_first(depth);
        }
    }
    return rejected;
}

TEST(MarvikFilter, MatchesTheLiteralStepsOnRandomStreams) {
    // The fixed seed makes the trials the same on every run.
    std::mt19937 random(75120);
    for (int trial = 0; trial < 400; ++trial) {
        const unsigned int n = 1 + static_cast<unsigned int>(random() % 9);
        const float threshold = trial % 2 == 0 ? 2.0f : 5.0f;
        // Sizes run from 1 to 9 and lengths from 0 to 39, so empty streams and streams shorter
        // than the size both occur.
        const std::size_t length = random() % 40;
        std::vector<int> depths;
        std::vector<std::string> items;
        for (std::size_t i = 0; i < length; ++i) {
            // One roll in 20 gives a header and two give a spike from 100 to 102; the rest give 10
            // to 15. A threshold of 2 can also reject some of these ordinary depths.
            const unsigned int roll = static_cast<unsigned int>(random() % 20);
            const int d = roll == 0 ? -1 : roll < 3 ? 100 + static_cast<int>(random() % 3)   // spikes
                                                    : 10 + static_cast<int>(random() % 6);
            depths.push_back(d);
            items.push_back(d < 0 ? "H header" : std::to_string(d));
        }
        const std::vector<bool> want = literal_rejections(depths, n, threshold);
        std::vector<int> rejected;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (want[i]) rejected.push_back(static_cast<int>(i));
        // The float threshold widened to double gives the filter the same value the model used.
        const filtered r = run_filter(stream(items), n, static_cast<double>(threshold));
        ASSERT_EQ(r.status, 0);
        // ASSERT ends the test at the first mismatch and names the trial and the size.
        ASSERT_EQ(r.out, stream_rejecting(items, rejected)) << "trial " << trial << " size " << n;
    }
}

} // namespace
