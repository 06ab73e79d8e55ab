// The transmission record: where each code is filed, list slots, clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arvo_tran.h"
#include "streams.h"

namespace {

// Every code against the member it must land in; a list code names its
// slots and its count.
struct CodeCase {
    const char* code;
    // Points at the single member, or at slot 0 of a list, so field[i] reaches slot i.
    tran_field* field;
    int* count;
};

// Eight list codes, LW, LT, LD, LB, SW, WS, WK and WD, name an array and its count; every other
// code names one tran_field and a null count.
const CodeCase code_cases[] = {
    {"AT", &arvo_tran.at, nullptr},          {"AX", &arvo_tran.ax, nullptr},
    {"RH", &arvo_tran.rh, nullptr},          {"RT", &arvo_tran.rt, nullptr},
    {"DP", &arvo_tran.dp, nullptr},          {"BP", &arvo_tran.bp, nullptr},
    {"LW", arvo_tran.lw, &arvo_tran.lw_count}, {"LT", arvo_tran.lt, &arvo_tran.lt_count},
    {"LD", arvo_tran.ld, &arvo_tran.ld_count}, {"LB", arvo_tran.lb, &arvo_tran.lb_count},
    {"SW", arvo_tran.sw, &arvo_tran.sw_count}, {"PM", &arvo_tran.pm, nullptr},
    {"PT", &arvo_tran.pt, nullptr},          {"PR", &arvo_tran.pr, nullptr},
    {"WS", arvo_tran.ws, &arvo_tran.ws_count}, {"WK", arvo_tran.wk, &arvo_tran.wk_count},
    {"WD", arvo_tran.wd, &arvo_tran.wd_count}, {"FM", &arvo_tran.fm, nullptr},
    {"FL", &arvo_tran.fl, nullptr},          {"TR", &arvo_tran.tr, nullptr},
    {"PA", &arvo_tran.pa, nullptr},          {"VT", &arvo_tran.vt, nullptr},
    {"OX", &arvo_tran.ox, nullptr},          {"OG", &arvo_tran.og, nullptr},
    {"OC", &arvo_tran.oc, nullptr},          {"OT", &arvo_tran.ot, nullptr},
    {"CR", &arvo_tran.cr, nullptr},          {"GY", &arvo_tran.gy, nullptr},
    {"SP", &arvo_tran.sp, nullptr},          {"SL", &arvo_tran.sl, nullptr},
    {"BT", &arvo_tran.bt, nullptr},          {"LA", &arvo_tran.la, nullptr},
    {"LO", &arvo_tran.lo, nullptr},          {"WT", &arvo_tran.wt, nullptr},
    {"ST", &arvo_tran.st, nullptr},          {"SC", &arvo_tran.sc, nullptr},
    {"SA", &arvo_tran.sa, nullptr},          {"SD", &arvo_tran.sd, nullptr},
    {"SV", &arvo_tran.sv, nullptr},          {"SI", &arvo_tran.si, nullptr},
    {"TT", &arvo_tran.tt, nullptr},          {"TC", &arvo_tran.tc, nullptr},
    {"TS", &arvo_tran.ts, nullptr},          {"TD", &arvo_tran.td, nullptr},
    {"TV", &arvo_tran.tv, nullptr},          {"TA", &arvo_tran.ta, nullptr},
    {"TF", &arvo_tran.tf, nullptr},
};

// The whole record as bytes, to show that a call changed nothing or only
// what it should.
struct Snapshot {
    // Copies the whole record, padding included, when it is constructed; unchanged compares it
    // byte for byte later.
    unsigned char bytes[sizeof(struct arvo_tran)];
    Snapshot() { std::memcpy(bytes, &arvo_tran, sizeof bytes); }
    bool unchanged() const { return std::memcmp(bytes, &arvo_tran, sizeof bytes) == 0; }
};

// Checks every byte, so it works only because SetUp zeroes padding along with the members.
bool record_is_zero() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&arvo_tran);
    for (std::size_t i = 0; i < sizeof(struct arvo_tran); ++i)
        if (bytes[i] != 0) return false;
    return true;
}

class SorvaneRecord : public ::testing::Test {
protected:
    void SetUp() override { std::memset(&arvo_tran, 0, sizeof(struct arvo_tran)); }
    // Calls store_data and returns what it printed, so a test can check for silence or a message.
    std::string store(const char* code, const char* index, double value) {
        OutputStream out;
        store_data(code, index, value, out.get());
        return out.text();
    }
};

// The index text "3" reads as 3.
TEST_F(SorvaneRecord, EveryCodeIsFiledUnderItsOwnMember) {
    int seen_lists = 0;
    for (const auto& c : code_cases) {
        std::memset(&arvo_tran, 0, sizeof(struct arvo_tran));
        // A known code prints nothing.
        EXPECT_EQ(store(c.code, "3", 41.5), "") << c.code;
        EXPECT_EQ(c.field->value, 41.5) << c.code;
        EXPECT_EQ(c.field->valid, 1) << c.code;
        EXPECT_EQ(c.field->index, 3) << c.code;
        if (c.count != nullptr) {
            ++seen_lists;
            EXPECT_EQ(*c.count, 1) << c.code;
        }
        // Nothing else took the value: without the expected changes the record is zero again.
        c.field->value = 0.0;
        c.field->valid = 0;
        c.field->index = 0;
        if (c.count != nullptr) *c.count = 0;
        EXPECT_TRUE(record_is_zero()) << c.code << " also changed another member";
    }
    // Exactly eight of the cases are list codes.
    EXPECT_EQ(seen_lists, 8);
}

TEST_F(SorvaneRecord, ListSlotsFollowTheOrderOfArrival) {
    store("WS", "1", 12.5);
    store("WS", "2", 13.5);
    EXPECT_EQ(arvo_tran.ws_count, 2);
    EXPECT_EQ(arvo_tran.ws[0].value, 12.5);
    EXPECT_EQ(arvo_tran.ws[0].index, 1);
    EXPECT_EQ(arvo_tran.ws[1].value, 13.5);
    EXPECT_EQ(arvo_tran.ws[1].index, 2);

    // The instance digit is recorded, it does not choose the slot.
    std::memset(&arvo_tran, 0, sizeof(struct arvo_tran));
    store("WS", "2", 7.0);
    EXPECT_EQ(arvo_tran.ws_count, 1);
    EXPECT_EQ(arvo_tran.ws[0].value, 7.0);
    EXPECT_EQ(arvo_tran.ws[0].index, 2);
    EXPECT_EQ(arvo_tran.ws[1].valid, 0);
}

// Four slots a line: after four stores lw_count stays 4, and the fifth and sixth values are lost.
TEST_F(SorvaneRecord, FifthOccurrenceOfAListCodeIsDropped) {
    // Even the dropped stores print nothing.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(store("LW", "1", i), "") << "occurrence " << i;
    EXPECT_EQ(arvo_tran.lw_count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(arvo_tran.lw[i].value, i + 1) << "slot " << i;
    // The slots after lw belong to lt, which must be untouched.
    EXPECT_EQ(arvo_tran.lt_count, 0);
    EXPECT_EQ(arvo_tran.lt[0].value, 0.0);
}

// A single code is overwritten by a later store, index included, and stays valid.
TEST_F(SorvaneRecord, SingleCodeKeepsTheLaterValue) {
    store("GY", "1", 90.0);
    store("GY", "2", 91.0);
    EXPECT_EQ(arvo_tran.gy.value, 91.0);
    EXPECT_EQ(arvo_tran.gy.index, 2);
    EXPECT_EQ(arvo_tran.gy.valid, 1);
}

TEST_F(SorvaneRecord, InstanceDigitAsAtolReadsIt) {
    struct Case {
        const char* index;
        int want;
    };
    // The index is read like atol: "7" gives 7, and text with no leading digit, or that is empty,
    // gives 0.
    const Case cases[] = {{"7", 7}, {"0", 0}, {"", 0}, {"x", 0}, {"*", 0}, {" ", 0}};
    for (const auto& c : cases) {
        store("AT", c.index, 1.0);
        EXPECT_EQ(arvo_tran.at.index, c.want) << '"' << c.index << '"';
    }
}

TEST_F(SorvaneRecord, UnknownCodesAreReportedAndStoreNothing) {
    // Codes compare exactly and case-sensitively; a short or long code
    // matches nothing.
    const char* const codes[] = {"ws", "Ws", "wS", "XX", "W", "", "WSX", "GY1", "[A", "@S"};
    for (const char* code : codes) {
        // Taken before each call, so a rejected code is shown to leave every byte alone.
        const Snapshot before;
        EXPECT_EQ(store(code, "1", 5.0), "unreconized type\n") << '"' << code << '"';
        EXPECT_TRUE(before.unchanged()) << '"' << code << '"';
    }
}

// Simulates the state between two lines: a header, one single code, two list slots and another
// single.
TEST_F(SorvaneRecord, ClearingResetsFlagsAndCountsOnly) {
    arvo_tran.date = 10399;
    arvo_tran.hour = 9;
    arvo_tran.second = 7.0f;
    store("GY", "1", 90.0);
    store("WS", "1", 12.5);
    store("WS", "2", 13.5);
    store("TF", "4", 2.0);

    // Resets the valid flags and list counts and nothing else.
    clear_struct();

    EXPECT_EQ(arvo_tran.gy.valid, 0);
    EXPECT_EQ(arvo_tran.ws_count, 0);
    EXPECT_EQ(arvo_tran.ws[0].valid, 0);
    EXPECT_EQ(arvo_tran.ws[1].valid, 0);
    EXPECT_EQ(arvo_tran.tf.valid, 0);
    // Values, indexes and the header stay: a code missing from the next line
    // still shows its last value.
    EXPECT_EQ(arvo_tran.gy.value, 90.0);
    EXPECT_EQ(arvo_tran.ws[1].value, 13.5);
    EXPECT_EQ(arvo_tran.ws[1].index, 2);
    EXPECT_EQ(arvo_tran.tf.index, 4);
    EXPECT_EQ(arvo_tran.date, 10399);
    EXPECT_EQ(arvo_tran.hour, 9);
    EXPECT_EQ(arvo_tran.second, 7.0f);

    // After clearing, a list fills from slot 0 again.
    store("WS", "3", 4.0);
    EXPECT_EQ(arvo_tran.ws_count, 1);
    EXPECT_EQ(arvo_tran.ws[0].value, 4.0);
}

// Fills every slot, then checks every flag through each case's field pointer, so a member that
// clear_struct skips fails here.
TEST_F(SorvaneRecord, ClearingReachesEveryFlag) {
    for (const auto& c : code_cases) {
        // Four stores per list code fill all of its slots; one is enough for a single code.
        for (int i = 0; i < (c.count != nullptr ? 4 : 1); ++i) store(c.code, "1", 1.0);
    }
    clear_struct();
    for (const auto& c : code_cases) {
        for (int i = 0; i < (c.count != nullptr ? 4 : 1); ++i)
            EXPECT_EQ(c.field[i].valid, 0) << c.code << " slot " << i;
        if (c.count != nullptr) {
            EXPECT_EQ(*c.count, 0) << c.code;
        }
    }
}

} // namespace
