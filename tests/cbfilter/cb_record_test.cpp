/*
 * Checks cb_record: how one text line is split into a validity flag and a depth from column 26
 * onward, and how it is written back, unchanged or with a leading '#'. The isnumber tests fix
 * which depth fields count as numbers. Other tests cover records without text, invalidate and
 * validate, copies that own their text, equality and ordering, reading whole lines of any length
 * from a stream, and lines holding carriage returns or NUL bytes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cb_record.h"

namespace {

// Columns 1-25 of a depth record; the depth field starts in column 26.
const std::string lead = "2004 075 12:00:01.250 EM ";

// operator<< ends each written line with '\n' and writes nothing at all for a record without text.
std::string written(const cb_record& r) {
    std::ostringstream os;
    os << r;
    return os.str();
}

TEST(MarvikRecord, IsNumberAcceptsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        bool want;
    };
    // The accepted form is leading blanks or tabs, an optional '-', then digits with at most one
    // point and nothing after them; a lone point passes.
    const Case cases[] = {
        {"12", true},
        {"  -12.5", true},
        {"\t 3", true},
        {"0.", true},
        {".", true},        // a lone point counts, and reads as 0
        {"-.", true},
        {"", false},
        {"   ", false},
        {"-", false},
        {"  -", false},
        {"1.2.3", false},   // a second point
        {"1e3", false},     // no exponents
        {"+1", false},
        {"1234.5 ", false}, // trailing blank
        {"--1", false},
        {"1-", false},
        {"- 1", false},
        {"12a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isnumber(c.text), c.want) << '"' << c.text << '"';
    EXPECT_FALSE(isnumber(static_cast<const char*>(nullptr)));

    // The char overload accepts the ten digits only: '-', '.' and a blank are refused, although
    // the string form allows them.
    for (char ch = '0'; ch <= '9'; ++ch) EXPECT_TRUE(isnumber(ch)) << ch;
    for (char ch : {'/', ':', ' ', '-', '.', 'a', '\0'}) EXPECT_FALSE(isnumber(ch)) << int(ch);
}

TEST(MarvikRecord, ParsesAndWritesBackLines) {
    struct Case {
        std::string line;
        bool valid;
        float depth;
        std::string out;
    };
    const std::string long_depth = lead + std::string(300, ' ') + "4321.5";
    // 20 characters, fewer than the 25 that come before the depth field.
    const std::string twenty = "20040751200012500000";
    // Only a line that starts with a digit is a record. Other lines are invalid but are written
    // unchanged, while a record whose depth field fails isnumber is written with '#' in front. The
    // "1" plus 24 'x' case shows that only the first character and columns 26 onward are checked.
    const std::vector<Case> cases = {
        {lead + "3456.78", true, 3456.78f, lead + "3456.78\n"},
        {lead + "  -12.5", true, -12.5f, lead + "  -12.5\n"},
        {lead + "\t42", true, 42.0f, lead + "\t42\n"},
        {lead + "0", true, 0.0f, lead + "0\n"},
        {lead + ".", true, 0.0f, lead + ".\n"},
        {long_depth, true, 4321.5f, long_depth + "\n"},   // the depth field runs to the line's end
        {"# EM120 centre beam", false, 0.0f, "# EM120 centre beam\n"},   // not a digit: unchanged
        {"   1 header 3456", false, 0.0f, "   1 header 3456\n"},
        {"", false, 0.0f, "\n"},
        {lead + "1234.5 ", false, 0.0f, "#" + lead + "1234.5 \n"},   // trailing blank
        {lead + "1.2.3", false, 0.0f, "#" + lead + "1.2.3\n"},
        {lead + "1e3", false, 0.0f, "#" + lead + "1e3\n"},
        {lead + "3456.78\r", true, 3456.78f, lead + "3456.78\r\n"},   // a DOS line end is no part of the depth
        {twenty, false, 0.0f, "#" + twenty + "\n"},   // no depth field at all
        {lead, false, 0.0f, "#" + lead + "\n"},       // exactly 25 characters
        {lead + "7", true, 7.0f, lead + "7\n"},        // 26 characters
        {"1" + std::string(24, 'x') + "99", true, 99.0f, "1" + std::string(24, 'x') + "99\n"},
    };
    for (const Case& c : cases) {
        const cb_record r(c.line.c_str());
        EXPECT_EQ(r.is_valid(), c.valid) << c.line;
        EXPECT_EQ(r.get_depth(), c.depth) << c.line;   // atof narrowed to float, bit for bit
        // The stored text is the line as given, carriage return included.
        EXPECT_STREQ(r.get_ascii_record(), c.line.c_str());
        EXPECT_EQ(written(r), c.out) << c.line;
    }
}

TEST(MarvikRecord, RecordsWithoutTextWriteNothing) {
    const cb_record none;
    // A default record writes nothing, not even a line end.
    EXPECT_EQ(written(none), "");
    EXPECT_FALSE(none.is_valid());
    cb_record repopulated((lead + "10").c_str());
    // populate(nullptr) drops the text and resets the flag and the depth.
    repopulated.populate(nullptr);
    EXPECT_EQ(repopulated.get_ascii_record(), nullptr);
    EXPECT_FALSE(repopulated.is_valid());
    EXPECT_EQ(repopulated.get_depth(), 0.0f);
}

TEST(MarvikRecord, InvalidatedRecordIsCommentedOutUnchanged) {
    cb_record r((lead + "3456.78").c_str());
    // invalidate keeps the text and the depth; only the written form gains a '#', and validate
    // takes it off again.
    r.invalidate();
    EXPECT_EQ(written(r), "#" + lead + "3456.78\n");
    EXPECT_EQ(r.get_depth(), 3456.78f);
    r.validate();
    EXPECT_EQ(written(r), lead + "3456.78\n");
}

TEST(MarvikRecord, CopiesOwnTheirText) {
    cb_record original((lead + "100").c_str());
    cb_record constructed(original);
    cb_record assigned;
    assigned = original;
    // The different pointers show that each copy holds its own buffer. Repopulating the original
    // afterwards must leave both copies as they were.
    EXPECT_NE(constructed.get_ascii_record(), original.get_ascii_record());
    EXPECT_NE(assigned.get_ascii_record(), original.get_ascii_record());
    original.populate("# replaced");
    for (const cb_record* copy : {&constructed, &assigned}) {
        EXPECT_EQ(written(*copy), lead + "100\n");
        EXPECT_TRUE(copy->is_valid());
        EXPECT_EQ(copy->get_depth(), 100.0f);
    }
    cb_record rejected((lead + "200").c_str());
    rejected.invalidate();
    assigned = rejected;   // the flag travels with the copy
    EXPECT_EQ(written(assigned), "#" + lead + "200\n");
    // Assigning a record without text leaves the target without text.
    assigned = cb_record();
    EXPECT_EQ(assigned.get_ascii_record(), nullptr);
}

TEST(MarvikRecord, AssigningAnEqualRecordLeavesTheTextAlone) {
    cb_record r((lead + "100").c_str());
    const char* text = r.get_ascii_record();
    cb_record& self = r;
    // Self-assignment and assignment from an equal record must both keep the buffer already held,
    // so the stored text pointer stays the same.
    r = self;
    EXPECT_EQ(r.get_ascii_record(), text);
    EXPECT_EQ(written(r), lead + "100\n");
    const cb_record twin((lead + "100").c_str());
    r = twin;
    EXPECT_EQ(r.get_ascii_record(), text);
}

TEST(MarvikRecord, ComparesTextDepthAndFlag) {
    const cb_record a((lead + "100").c_str());
    cb_record rejected(a);
    rejected.invalidate();
    const cb_record same_depth_other_text(("2005" + lead.substr(4) + "100").c_str());
    const cb_record deeper((lead + "101").c_str());
    const cb_record none;
    cb_record none_valid;
    none_valid.validate();

    // == needs equal text, depth and flag. Two records without text are equal only when their
    // flags match.
    EXPECT_TRUE(a == cb_record(a));
    EXPECT_FALSE(a == rejected);
    EXPECT_FALSE(a == same_depth_other_text);
    EXPECT_FALSE(a == none);
    EXPECT_FALSE(none == a);
    EXPECT_TRUE(none == cb_record());
    EXPECT_FALSE(none == none_valid);

    // > orders by depth alone, so two records with the same depth and different text are not
    // greater either way.
    EXPECT_TRUE(deeper > a);
    EXPECT_FALSE(a > deeper);
    EXPECT_FALSE(a > same_depth_other_text);   // by depth alone
}

TEST(MarvikRecord, ReadsWholeLinesOfAnyLength) {
    const std::string long_header = "# " + std::string(1000, 'h');
    // The input has a line of over 1000 characters, an empty line and a last line without '\n';
    // each is read whole.
    std::istringstream in(lead + "10\n" + long_header + "\n\n" + lead + "11");
    std::vector<std::string> texts;
    cb_record r;
    while (in >> r) texts.push_back(r.get_ascii_record());
    const std::vector<std::string> want = {lead + "10", long_header, "", lead + "11"};
    EXPECT_EQ(texts, want);
    EXPECT_TRUE(r.is_valid());   // a failed read leaves the last record as it was
    EXPECT_EQ(r.get_depth(), 11.0f);
}

} // namespace

namespace {

// Lines from loggers on other systems: the depth is read through a DOS line
// end, and a NUL byte neither cuts the line nor passes for its end.
TEST(MarvikRecord, CarriageReturnsAndNulBytes) {
    struct Case {
        std::string line;
        bool valid;
        float depth;
        std::string written;
    };
    // The length argument keeps the NUL byte, which the one-argument constructor would stop at.
    const std::string nul("\0", 1);
    // Only one trailing CR is dropped before the depth is checked, so "\r\r" fails, and lead plus
    // "\r" leaves an empty depth field. A NUL inside the depth field makes the record invalid
    // rather than ending the field at "12". A NUL within the first 25 columns is never checked, so
    // that line stays a valid 12.
    const Case cases[] = {
        {lead + "1234.5\r", true, 1234.5f, lead + "1234.5\r\n"},
        {lead + "1234.5 \r", false, 0.0f, "#" + lead + "1234.5 \r\n"},   // still a trailing blank
        {lead + "1234.5\r\r", false, 0.0f, "#" + lead + "1234.5\r\r\n"},  // one line end only
        {lead + "\r", false, 0.0f, "#" + lead + "\r\n"},
        {lead + "12" + nul + "34", false, 0.0f, "#" + lead + "12" + nul + "34\n"},
        {"20" + nul + "04 075 12:00:01.250 EM 12", true, 12.0f, "20" + nul + "04 075 12:00:01.250 EM 12\n"},
        {"# header" + nul + "tail", false, 0.0f, "# header" + nul + "tail\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line + "\n");
        cb_record r;
        // The read must succeed even when the line holds a NUL byte.
        ASSERT_TRUE(static_cast<bool>(in >> r));
        EXPECT_EQ(r.is_valid(), c.valid) << c.line;
        EXPECT_EQ(r.get_depth(), c.depth) << c.line;
        std::ostringstream out;
        out << r;
        EXPECT_EQ(out.str(), c.written) << c.line;
        const cb_record copy(r);   // a copy keeps every byte
        EXPECT_TRUE(copy == r) << c.line;
        std::ostringstream copied;
        copied << copy;
        EXPECT_EQ(copied.str(), c.written) << c.line;
    }
    // Lines that differ only after a NUL byte are different lines.
    std::istringstream in("a" + nul + "b\na" + nul + "c\n");
    cb_record b, c;
    in >> b >> c;
    // Comparison covers the bytes after a NUL, so "a\0b" and "a\0c" differ.
    EXPECT_FALSE(b == c);
}

} // namespace
