// Reading, splitting, checking and decoding transmission lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arvo_tran.h"
#include "metran.h"
#include "streams.h"

namespace {

// ---- readline

struct Piece {
    int result;         // what readline returns
    std::string text;   // what it stored before the terminator
};

// One input read by successive readline calls into a buffer whose size limit is size.
struct ReadCase {
    const char* what;
    std::string input;
    int size;
    std::vector<Piece> pieces;   // successive calls; the last returns 0
};

// With size 1000 a call stores at most 999 characters, so 1500 characters and a newline come as
// 999, then 501 plus the newline, returned as 502.
const std::string x999(999, 'x');
const std::string x501(501, 'x');

// The result counts the characters consumed, the newline included, while text holds what was
// stored without it; e.g. "abc\n" returns 4 and stores "abc". A size of 1 leaves room only for the
// terminator and returns 0, like the end of input.
const ReadCase read_cases[] = {
    {"lines with newlines count the newline", "abc\ndef\n", 1000, {{4, "abc"}, {4, "def"}, {0, ""}}},
    {"a last line without newline still arrives", "abc\ndef", 1000, {{4, "abc"}, {3, "def"}, {0, ""}}},
    {"an empty line is 1, not the end", "\n\nz\n", 1000, {{1, ""}, {1, ""}, {2, "z"}, {0, ""}}},
    {"empty input", "", 1000, {{0, ""}}},
    {"a 1500-character line comes in two pieces", x999 + x501 + "\n", 1000,
     {{999, x999}, {502, x501}, {0, ""}}},
    // A full piece stops before the newline, which then ends an empty line.
    {"exactly 999 characters", x999 + "\n", 1000, {{999, x999}, {1, ""}, {0, ""}}},
    {"a small buffer holds size-1 characters", "abcdef\n", 4,
     {{3, "abc"}, {3, "def"}, {1, ""}, {0, ""}}},
    {"no room but the terminator", "abc\n", 1, {{0, ""}}},
    {"a NUL byte is stored and counted", std::string("a\0b\n", 4), 1000,
     {{4, std::string("a\0b", 3)}, {0, ""}}},
};

// The buffer is filled with '#' first, so a terminator that was never written shows up as '#'
// after the expected text.
TEST(SorvaneReadLine, ReturnsLinesAndPieces) {
    for (const auto& c : read_cases) {
        // A fresh stream for each case, so nothing left from one case reaches the next.
        InputStream in(c.input);
        for (std::size_t call = 0; call < c.pieces.size(); ++call) {
            const Piece& want = c.pieces[call];
            char buffer[1000];
            std::memset(buffer, '#', sizeof buffer);
            // The limit is c.size, not sizeof buffer, so a small size is tested inside the
            // 1000-byte array.
            const int got = readline(buffer, c.size, in.get());
            EXPECT_EQ(got, want.result) << c.what << ", call " << call + 1;
            EXPECT_EQ(std::string(buffer, want.text.size()), want.text) << c.what << ", call " << call + 1;
            // The text is compared with an explicit length, so a stored NUL byte is checked as
            // well.
            EXPECT_EQ(buffer[want.text.size()], '\0') << c.what << ", call " << call + 1;
        }
    }
}

// A null stream and a size of 0 both return 0, the same as the end of input.
TEST(SorvaneReadLine, NullStreamOrNoRoomReadsNothing) {
    char buffer[8] = "unset";
    EXPECT_EQ(readline(buffer, sizeof buffer, nullptr), 0);
    InputStream in("abc\n");
    // The zero-size call consumes nothing: the next call still reads "abc\n" whole and returns 4.
    EXPECT_EQ(readline(buffer, 0, in.get()), 0);
    EXPECT_STREQ(buffer, "unset");   // a buffer of size 0 is not written
    EXPECT_EQ(readline(buffer, sizeof buffer, in.get()), 4);
    EXPECT_STREQ(buffer, "abc");
}

// ---- get_token

struct TokenCase {
    const char* string;
    std::vector<std::string> tokens;
};

// Each separator ends one token and starts another, so n separators give n + 1 tokens: ",," gives
// three empty strings, and "" gives one.
const TokenCase token_cases[] = {
    {"a,b,c", {"a", "b", "c"}},
    {"a,b,,c,", {"a", "b", "", "c", ""}},   // empty tokens are returned, a trailing separator gives one more
    {",,", {"", "", ""}},
    {"", {""}},
    {"abc", {"abc"}},
    {"$WIMET,010399,093007,12.5,WS1*4A", {"$WIMET", "010399", "093007", "12.5", "WS1*4A"}},
};

// The string is passed on the first call and nullptr after it; a '\0' is written over each
// separator while its token is out, and the buffer must be whole again once the scan ends.
TEST(SorvaneGetToken, SplitsAtEverySeparatorAndRestoresTheString) {
    for (const auto& c : token_cases) {
        std::string text = c.string;
        // A writable copy with its terminator, since get_token writes into the text.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        std::vector<std::string> got;
        for (char* t = get_token(buffer.data(), ','); t != nullptr; t = get_token(nullptr, ','))
            got.push_back(t);
        EXPECT_EQ(got, c.tokens) << c.string;
        // Once the tokens are exhausted, further calls keep returning nullptr.
        EXPECT_EQ(get_token(nullptr, ','), nullptr) << c.string << ": more after the end";
        EXPECT_STREQ(buffer.data(), c.string) << "separators not put back";
    }
}

// Only the separator ending the current token is blanked; the previous one is restored when the
// scan moves on, so after "b" the buffer reads "a,b\0c".
TEST(SorvaneGetToken, SeparatorsComeBackBehindTheScan) {
    char line[] = "a,b,c";
    EXPECT_STREQ(get_token(line, ','), "a");
    EXPECT_EQ(std::string(line, 5), std::string("a\0b,c", 5));
    EXPECT_STREQ(get_token(nullptr, ','), "b");
    EXPECT_EQ(std::string(line, 5), std::string("a,b\0c", 5));
    // A new string starts a new scan at once.
    char other[] = "p;q";
    EXPECT_STREQ(get_token(other, ';'), "p");
    EXPECT_STREQ(get_token(nullptr, ';'), "q");
    EXPECT_EQ(get_token(nullptr, ';'), nullptr);
    EXPECT_STREQ(other, "p;q");
}

// ---- test_checksum

struct ChecksumCase {
    // A line whose checksum digits are tested.
    const char* line;
    int want;
    // What test_checksum writes to its stream; only a line without a leading '$' prints anything.
    const char* printed;
};

// 0x4A is the exclusive-or of the characters between '$' and '*' of the first line.
const ChecksumCase checksum_cases[] = {
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*4A", 1, ""},
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*4a", 1, ""},   // either case
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*5A", -1, ""},  // high digit
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*4B", -1, ""},  // low digit
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*4", -1, ""},   // one digit only
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*", -1, ""},
    {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1", 0, ""},      // no '*'
    {"$WIMET,1*5F", 1, ""},
    {"$WIMET,1*5f\r", 1, ""},   // what follows the two digits is not looked at
    {"$*00", 1, ""},
    {"$A*41", 1, ""},
    {"$A*41*00", 1, ""},        // only the first '*' counts
    {"$", 0, ""},
    {"$\xE9*E9", 1, ""},        // characters above 127 enter as bytes
    {"$\xE9\x41*A8", 1, ""},
    {"WIMET,1*5F", -1, "Not correct format\n"},   // no '$': wrong, however well formed
    {" $WIMET,1*5F", -1, "Not correct format\n"},
    {"", -1, "Not correct format\n"},
};

// test_checksum returns 1 when the two hex digits after the first '*' equal the exclusive-or of
// the bytes between '$' and that '*', and -1 when they differ, are missing, or the line lacks a
// leading '$'; it returns 0 for a '$' without '*'. E.g. "$A*41": the only byte is 'A', 0x41;
// "$\xE9\x41*A8": 0xE9 ^ 0x41 = 0xA8.
TEST(SorvaneChecksum, AcceptsOnlyTheRightDigits) {
    for (const auto& c : checksum_cases) {
        OutputStream out;
        EXPECT_EQ(test_checksum(c.line, out.get()), c.want) << c.line;
        EXPECT_EQ(out.text(), c.printed) << c.line;
    }
}

// ---- metran_rdln

// Decodes `input` line by line; each call's printed text is kept.
class SorvaneDecode : public ::testing::Test {
protected:
    // arvo_tran is one global record shared by every call, so it is zeroed before each test to
    // keep one test's values out of the next.
    void SetUp() override { std::memset(&arvo_tran, 0, sizeof(struct arvo_tran)); }
};

struct HeaderCase {
    const char* line;
    int date, year, date_mid, date_lead, time, hour, minute;
    float second;
};

// The date is ddmmyy: 010399 gives date 10399, date_lead 1 (day), date_mid 3 (month) and year
// 1999. The cases map 00 and 90 to 20yy and 91 and 99 to 19yy. The time hhmmss 093007 gives 9, 30,
// 7. With 20010399, date keeps every digit while the parts come from the last six.
const HeaderCase header_cases[] = {
    {"$X,010399,093007,1.0,AT1*00\n", 10399, 1999, 3, 1, 93007, 9, 30, 7.0f},
    {"$X,311290,235959,1.0,AT1*00\n", 311290, 2090, 12, 31, 235959, 23, 59, 59.0f},  // 90 is 2090
    {"$X,311291,000000,1.0,AT1*00\n", 311291, 1991, 12, 31, 0, 0, 0, 0.0f},          // 91 is 1991
    {"$X,010100,120000\n", 10100, 2000, 1, 1, 120000, 12, 0, 0.0f},
    {"$X,20010399,93007\n", 20010399, 1999, 3, 1, 93007, 9, 30, 7.0f},   // digits above the six are dropped
    {"$X,,\n", 0, 2000, 0, 0, 0, 0, 0, 0.0f},                            // empty tokens read 0
    // Too few tokens: what is missing reads 0, and the line still counts.
    {"\n", 0, 2000, 0, 0, 0, 0, 0, 0.0f},
    {"$X\n", 0, 2000, 0, 0, 0, 0, 0, 0.0f},
    {"$X,010399\n", 10399, 1999, 3, 1, 0, 0, 0, 0.0f},
};

// The first token, whatever it holds, is passed over; the second is read as the date and the third
// as the time.
TEST_F(SorvaneDecode, DateAndTimeAreSplit) {
    for (const auto& c : header_cases) {
        // A previous line's header must not show through.
        arvo_tran.date = arvo_tran.year = arvo_tran.time = arvo_tran.hour = 77;
        arvo_tran.second = 77.0f;
        InputStream in(c.line);
        OutputStream out;
        EXPECT_EQ(metran_rdln(in.get(), out.get()), 1) << c.line;
        EXPECT_EQ(arvo_tran.date, c.date) << c.line;
        EXPECT_EQ(arvo_tran.year, c.year) << c.line;
        EXPECT_EQ(arvo_tran.date_mid, c.date_mid) << c.line;
        EXPECT_EQ(arvo_tran.date_lead, c.date_lead) << c.line;
        EXPECT_EQ(arvo_tran.time, c.time) << c.line;
        EXPECT_EQ(arvo_tran.hour, c.hour) << c.line;
        EXPECT_EQ(arvo_tran.minute, c.minute) << c.line;
        EXPECT_EQ(arvo_tran.second, c.second) << c.line;
        // Each case holds one line, so the second call meets the end and returns -1.
        EXPECT_EQ(metran_rdln(in.get(), out.get()), -1) << c.line;
    }
}

// Tokens after the header come in pairs of a value followed by a code, such as 12.5 and WS1; a
// code of two letters and an instance digit files the value and that digit as its index. With
// "AT9x", only "AT9" counts: value 7 goes to at with index 9.
TEST_F(SorvaneDecode, PairsAndEmptyTokens) {
    // The empty token is passed over by itself; 3.0 is read as a value again.
    InputStream in("$X,010399,093007,12.5,WS1,,3.0,WD2,4.5,WS,7,AT9x*00\n");
    OutputStream out;
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    // '*00' does not match the line, so -1 is printed, and the line is decoded anyway.
    EXPECT_EQ(out.text(), "checksum error: -1\n");
    EXPECT_EQ(arvo_tran.ws_count, 2);
    EXPECT_EQ(arvo_tran.ws[0].value, 12.5);
    EXPECT_EQ(arvo_tran.ws[0].index, 1);
    EXPECT_EQ(arvo_tran.ws[1].value, 4.5);
    EXPECT_EQ(arvo_tran.ws[1].index, 0);   // a two-character code has an empty index
    EXPECT_EQ(arvo_tran.wd_count, 1);
    EXPECT_EQ(arvo_tran.wd[0].value, 3.0);
    EXPECT_EQ(arvo_tran.wd[0].index, 2);
    EXPECT_EQ(arvo_tran.at.value, 7.0);    // only the first three characters of a code token count
    EXPECT_EQ(arvo_tran.at.index, 9);
    EXPECT_EQ(arvo_tran.at.valid, 1);
}

// These lines carry no '*', so each prints "checksum error: 0" first; an unmatched code prints its
// message, stores nothing, and decoding carries on with the next pair.
TEST_F(SorvaneDecode, CodeTokensThatMatchNothing) {
    struct Case {
        const char* line;
        const char* printed;
    };
    const Case cases[] = {
        {"$X,1,1,5.0,W\n", "checksum error: 0\nunreconized type\n"},           // too short
        {"$X,1,1,5.0,,6.0,AT1\n", "checksum error: 0\nunreconized type\n"},    // empty code token
        {"$X,1,1,5.0,ws1,6.0,AT1\n", "checksum error: 0\nunreconized type\n"}, // lower case
        {"$X,1,1,5.0,QQ1,6.0,AT1\n", "checksum error: 0\nunreconized type\n"},
    };
    for (const auto& c : cases) {
        std::memset(&arvo_tran, 0, sizeof(struct arvo_tran));
        InputStream in(c.line);
        OutputStream out;
        ASSERT_EQ(metran_rdln(in.get(), out.get()), 1) << c.line;
        EXPECT_EQ(out.text(), c.printed) << c.line;
        // Even "ws1" stores nothing: codes are matched case-sensitively.
        EXPECT_EQ(arvo_tran.ws_count, 0) << c.line;
        const bool has_at = std::strstr(c.line, "AT1") != nullptr;
        EXPECT_EQ(arvo_tran.at.valid, has_at ? 1 : 0) << c.line << ": the other pairs are stored";
        if (has_at) {
            EXPECT_EQ(arvo_tran.at.value, 6.0) << c.line;
        }
    }
}

// 6.0 has no code after it, so it is dropped without a message and at keeps 5.0.
TEST_F(SorvaneDecode, ValueWithoutCodeIsDroppedSilently) {
    InputStream in("$X,1,1,5.0,AT1,6.0\n");
    OutputStream out;
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(out.text(), "checksum error: 0\n");
    EXPECT_EQ(arvo_tran.at.value, 5.0);
}

// ws takes four values in a line: WS5 and WS6 are dropped without a message, and WK1 after them is
// still filed normally.
TEST_F(SorvaneDecode, FifthOccurrenceInALineIsDroppedSilently) {
    InputStream in("$X,1,1,1,WS1,2,WS2,3,WS3,4,WS4,5,WS5,6,WS6,7,WK1\n");
    OutputStream out;
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(out.text(), "checksum error: 0\n");
    EXPECT_EQ(arvo_tran.ws_count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(arvo_tran.ws[i].value, i + 1);
    EXPECT_EQ(arvo_tran.wk_count, 1);   // the list after ws is untouched but for its own value
    EXPECT_EQ(arvo_tran.wk[0].value, 7.0);
}

// A checksum fault is reported and the pair 12.5,WS1 is still stored; a line without '$' also
// prints "Not correct format", since test_checksum returns -1 for it.
TEST_F(SorvaneDecode, ChecksumFaultsAreReportedAndTheLineDecoded) {
    struct Case {
        const char* line;
        const char* printed;
    };
    const Case cases[] = {
        {"$X,1,1,12.5,WS1*4A\n", "checksum error: -1\n"},
        {"$X,1,1,12.5,WS1\n", "checksum error: 0\n"},
        {"X,1,1,12.5,WS1*4A\n", "Not correct format\nchecksum error: -1\n"},
        {"$WIMET,010399,093007,12.5,WS1,30.0,WD1,10.0,SP1,90.0,GY1*4a\n", ""},   // lower case digits
    };
    for (const auto& c : cases) {
        std::memset(&arvo_tran, 0, sizeof(struct arvo_tran));
        InputStream in(c.line);
        OutputStream out;
        ASSERT_EQ(metran_rdln(in.get(), out.get()), 1) << c.line;
        EXPECT_EQ(out.text(), c.printed) << c.line;
        // Every case, even the one whose checksum digits match and which prints nothing, stores
        // the pair 12.5,WS1.
        EXPECT_EQ(arvo_tran.ws[0].value, 12.5) << c.line;
        EXPECT_EQ(arvo_tran.ws[0].valid, 1) << c.line;
    }
}

// Each new line clears every valid flag and list count but no value, so gy keeps 90.0 and ws[1]
// keeps 13.5 with valid 0; only valid tells whether a value came from the current line.
TEST_F(SorvaneDecode, AbsentCodesKeepTheirValuesButNotTheirFlags) {
    InputStream in("$X,1,1,90.0,GY1,12.5,WS1,13.5,WS2\n$X,1,2,3.0,WS1\n");
    OutputStream out;
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(arvo_tran.gy.valid, 1);
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    // GY is absent from the second line, so its flag is cleared even though its value stays.
    EXPECT_EQ(arvo_tran.gy.valid, 0);
    EXPECT_EQ(arvo_tran.gy.value, 90.0);
    EXPECT_EQ(arvo_tran.ws_count, 1);
    EXPECT_EQ(arvo_tran.ws[0].value, 3.0);
    EXPECT_EQ(arvo_tran.ws[1].valid, 0);
    EXPECT_EQ(arvo_tran.ws[1].value, 13.5);
    // The call that meets the end clears the flags too.
    EXPECT_EQ(metran_rdln(in.get(), out.get()), -1);
    EXPECT_EQ(arvo_tran.ws_count, 0);
    EXPECT_EQ(arvo_tran.ws[0].valid, 0);
    EXPECT_EQ(arvo_tran.ws[0].value, 3.0);
}

// readline stores at most 999 characters, so this 1025-character line comes as two: the first has
// '$' but no '*' and gives checksum 0; the second has no '$', printing "Not correct format" and
// -1.
TEST_F(SorvaneDecode, LongLineIsDecodedAsTwoLines) {
    // 999 characters of a line without '*', then the rest as a line without '$'.
    std::string first = "$X,010399,093007,";
    while (first.size() + 8 <= 999) first += "2.5,AT1,";
    first += std::string(999 - first.size(), ',');
    ASSERT_EQ(first.size(), 999u);
    // The second piece is decoded as a line of its own: "Y" takes the place of the first token, so
    // 020399 and 120000 are read as its date and time.
    const std::string rest = "Y,020399,120000,7.5,WS1*00";
    ASSERT_EQ(first.size() + rest.size(), 1025u);
    InputStream in(first + rest + "\n");
    OutputStream out;
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(arvo_tran.date, 10399);
    EXPECT_EQ(arvo_tran.at.value, 2.5);
    EXPECT_EQ(arvo_tran.ws_count, 0);
    ASSERT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(arvo_tran.date, 20399);
    EXPECT_EQ(arvo_tran.hour, 12);
    EXPECT_EQ(arvo_tran.ws[0].value, 7.5);
    // AT does not appear in the second piece, so its flag is cleared.
    EXPECT_EQ(arvo_tran.at.valid, 0);
    EXPECT_EQ(metran_rdln(in.get(), out.get()), -1);
    EXPECT_EQ(out.text(), "checksum error: 0\nNot correct format\nchecksum error: -1\n");
}

// The last line is decoded even without a newline.
TEST_F(SorvaneDecode, LastLineWithoutNewline) {
    InputStream in("$X,1,1,1.5,WS1\n$X,1,2,2.5,WS1");
    OutputStream out;
    EXPECT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(metran_rdln(in.get(), out.get()), 1);
    EXPECT_EQ(arvo_tran.ws[0].value, 2.5);
    EXPECT_EQ(arvo_tran.time, 2);
    // Once the input has ended, every further call returns -1.
    EXPECT_EQ(metran_rdln(in.get(), out.get()), -1);
    EXPECT_EQ(metran_rdln(in.get(), out.get()), -1);
}

// Empty input ends on the first call without printing any checksum line.
TEST_F(SorvaneDecode, EmptyInputEndsAtOnce) {
    InputStream in("");
    OutputStream out;
    EXPECT_EQ(metran_rdln(in.get(), out.get()), -1);
    EXPECT_EQ(out.text(), "");
}

} // namespace
