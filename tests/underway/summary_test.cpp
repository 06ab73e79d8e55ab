// Warnings counted by kind: the suite's known messages under their own
// names, a program's per-line reports grouped by what they say, other
// "warning" lines by their text without numbers; plain progress is no warning.
#include <gtest/gtest.h>

#include "summary.h"

TEST(Summary, WarningsAreCountedByKind) {
    underway::WarningCounts counts;
    underway::count_warnings("begin merge\n"
                             "$$ GRAV FILE TIME ERROR\n"
                             "$$ GRAV FILE TIME ERROR\n"
                             "$$ DEP  FILE TIME ERROR\n"
                             "merge complete\n"
                             "1 reset grav comparisons (t gap)\n",
                             "tolvard", counts);
    underway::count_warnings("sorvane: line 12: checksum mismatch\n"
                             "sorvane: line 3077: checksum mismatch\n"
                             "sorvane: line 5: no date\n"
                             "sorvane: 1440 lines, 1438 rows, 2 checksum failures\n",
                             "sorvane", counts);
    underway::count_warnings("Warning: 3 records without a position\nwrote 10 rows\n", "mgd77export", counts);
    const underway::WarningCounts expected = {
        {"tolvard: GRAV FILE TIME ERROR: a gravity value not later than the one before it", 2},
        {"tolvard: $$ DEP  FILE TIME ERROR", 1},
        {"sorvane: line #: checksum mismatch", 2},
        {"sorvane: line #: no date", 1},
        {"mgd77export: Warning: # records without a position", 1},
    };
    EXPECT_EQ(counts, expected);
}
