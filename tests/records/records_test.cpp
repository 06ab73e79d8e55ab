// The shared record layouts, pedigree lines and UTC calendar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bigendian.h"
#include "pedigree_record.h"
#include "records.h"
#include "utc.h"

using namespace records;

// Unit tests of the records library. Merge and navigation records are encoded and decoded at fixed
// byte offsets. Positions are stored as whole minutes plus ten-thousandths of a minute and checked
// against their valid ranges. The UTC calendar turns seconds into ISO and pedigree strings and
// back, and pedigree lines are cut into fixed-width records that PedigreeReader joins again.
TEST(Records, MergeRecordAtItsOffsets) {
    // 2001-01-01 12:00:00 UTC at 45° 30.5' S, 170° 15.25' W.
    MergeRecord r;
    r.time = 978350400;
    // Latitude counts minutes north from -90: -45.508333 + 90 = 44.491667 degrees = 2669.5
    // minutes, so 2669 and 5000. Longitude counts east from 0 to 360: -170.254167 + 360 =
    // 189.745833 degrees = 11384.75 minutes, so 11384 and 7500.
    r.pos = {2669, 5000, 11384, 7500};
    r.mvalue[gravity] = 980123;
    unsigned char rec[merge_reclen];
    encode_merge(r, rec);
    // The record starts with eight blanks, has the time at byte 8 and has the longitude minutes as
    // a big-endian 16-bit value at byte 16.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec), 8), "        ");
    const unsigned char want_time[] = {0x3a, 0x50, 0x71, 0x40};
    EXPECT_EQ(std::memcmp(rec + 8, want_time, 4), 0);
    EXPECT_EQ(get_be16(rec + 16), 11384);
    // Of the five 32-bit value slots from byte 20, all but the fourth must read back as missing.
    for (int k : {0, 1, 2, 4}) EXPECT_EQ(get_be32(rec + 20 + 4 * k), missing);
    const MergeRecord back = decode_merge(rec);
    EXPECT_EQ(back.time, r.time);
    EXPECT_EQ(back.mvalue[gravity], 980123);
    EXPECT_DOUBLE_EQ(latitude(back.pos), -45.508333333333333);
    EXPECT_DOUBLE_EQ(longitude(back.pos), -170.25416666666666);
}

TEST(Records, NavRecordLeavesItsTailZero) {
    unsigned char rec[nav_reclen];
    // Filling with 0xff first shows that encode_nav itself writes the zeros from byte 20 to the
    // end.
    std::memset(rec, 0xff, sizeof rec);
    encode_nav({1000, {5400, 0, 0, 1}}, rec);
    for (std::size_t i = 20; i < nav_reclen; ++i) EXPECT_EQ(rec[i], 0);
    const NavRecord back = decode_nav(rec);
    EXPECT_EQ(back.time, 1000);
    EXPECT_EQ(back.pos.nlonpm, 1);
}

TEST(Records, PositionEncoding) {
    struct Case {
        double lat, lon;
        Position want;
    } const cases[] = {
        {-45.508333333333333, -170.25416666666666, {2669, 5000, 11384, 7500}},
        {0.0, 0.0, {5400, 0, 0, 0}},
        {90.0, 180.0, {10800, 0, 10800, 0}},
        {-90.0, -180.0, {0, 0, 10800, 0}},
        {10.0, 359.999999999, {6000, 0, 0, 0}},        // rounds up to the next turn
        {10.0, -0.00000001, {6000, 0, 0, 0}},
        {12.5, 540.5, {6150, 0, 10830, 0}},            // longitude in any turn
        {1.0 / 60.0 / 10000.0 * 0.6, 0.0, {5400, 1, 0, 0}},
    };
    // 359.999999999 degrees is 21599.99999994 minutes, whose fraction rounds to 10000 and carries
    // into the next turn, giving 0. 540.5 is 180.5 degrees, or 10830 minutes. The last latitude is
    // 0.00006 minute above -90 + 90, rounded up to 1 ten-thousandth.
    for (const auto& c : cases) {
        const Position p = encode_position(c.lat, c.lon);
        EXPECT_EQ(p.nlatmn, c.want.nlatmn) << c.lat << " " << c.lon;
        EXPECT_EQ(p.nlatpm, c.want.nlatpm) << c.lat << " " << c.lon;
        EXPECT_EQ(p.nlonmn, c.want.nlonmn) << c.lat << " " << c.lon;
        EXPECT_EQ(p.nlonpm, c.want.nlonpm) << c.lat << " " << c.lon;
    }
}

// A position is valid with latitude minutes from 0 to 10800 and no fraction at 10800, longitude
// minutes from 0 to 21599, and fractions from 0 to 9999.
TEST(Records, ValidPositions) {
    struct Case {
        Position p;
        bool valid;
    } const cases[] = {
        {{0, 0, 0, 0}, true},           {{10800, 0, 21599, 9999}, true},
        {{10800, 1, 0, 0}, false},      {{10801, 0, 0, 0}, false},
        {{-1, 0, 0, 0}, false},         {{5400, 10000, 0, 0}, false},
        {{5400, -1, 0, 0}, false},      {{5400, 0, 21600, 0}, false},
        {{5400, 0, -1, 0}, false},      {{5400, 0, 0, 10000}, false},
        {{5400, 0, 0, -1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valid_position(c.p), c.valid)
            << c.p.nlatmn << " " << c.p.nlatpm << " " << c.p.nlonmn << " " << c.p.nlonpm;
}

TEST(Records, UtcCalendar) {
    struct Case {
        std::int64_t t;
        const char* iso;
        const char* ped;
    } const cases[] = {
        {0, "1970-01-01T00:00:00Z", "1970/01/01/0000:00"},
        {-1, "1969-12-31T23:59:59Z", "1969/12/31/2359:59"},
        {951782400, "2000-02-29T00:00:00Z", "2000/02/29/0000:00"},
        {978350400, "2001-01-01T12:00:00Z", "2001/01/01/1200:00"},
        {end_of_time, "2037-01-01T00:00:00Z", "2037/01/01/0000:00"},
        {4102444800, "2100-01-01T00:00:00Z", "2100/01/01/0000:00"},
        {-2208988800, "1900-01-01T00:00:00Z", "1900/01/01/0000:00"},
    };
    // Each time must survive the round trip through utc_fields and unix_seconds, including
    // negative times; 2100, unlike 2000, is no leap year.
    for (const auto& c : cases) {
        EXPECT_EQ(iso_time(c.t), c.iso);
        EXPECT_EQ(pedigree_time(c.t), c.ped);
        EXPECT_EQ(unix_seconds(utc_fields(c.t)), c.t);
    }
    EXPECT_TRUE(valid_date(2000, 2, 29));
    EXPECT_FALSE(valid_date(2100, 2, 29));
    EXPECT_FALSE(valid_date(2025, 13, 1));
    EXPECT_FALSE(valid_date(2025, 4, 31));
    EXPECT_FALSE(valid_date(2025, 0, 10));
}

TEST(Records, PedigreeLinesCutAndJoined) {
    // 36 characters after a five-character key: one full record, one more.
    const std::string text(36, 'x');
    // Each record repeats the key and is padded with blanks to 40 bytes.
    const std::string recs = pedigree_line("##CD:", text, 40);
    ASSERT_EQ(recs.size(), 80u);
    EXPECT_EQ(recs.substr(0, 40), "##CD:" + std::string(35, 'x'));
    EXPECT_EQ(recs.substr(40), "##CD:x" + std::string(34, ' '));
    EXPECT_EQ(pedigree_line("##CM:", "   ", 40), "##CM:" + std::string(35, ' '));
    EXPECT_EQ(pedigree_line("##*end", " FILE PEDIGREE ******", 40).substr(0, 27),
              "##*end FILE PEDIGREE ******");

    PedigreeReader reader;
    // The reader joins consecutive records with the same key into one line, and a record with
    // another key, here ##RF: or the end record, starts a new line.
    for (std::size_t at = 0; at < recs.size(); at += 40) reader.add(std::string_view(recs).substr(at, 40));
    const std::string end = pedigree_line("##*end", " FILE PEDIGREE ******", 40);
    reader.add(pedigree_line("##RF:", "IGRF at each value's date", 40));
    reader.add(end);
    ASSERT_EQ(reader.lines().size(), 3u);
    EXPECT_EQ(reader.lines()[0].key, "##CD:");
    EXPECT_EQ(reader.lines()[0].text, text);
    EXPECT_EQ(reader.lines()[1].text, "IGRF at each value's date");
    EXPECT_EQ(reader.lines()[2].key, "##*end");

    // An empty line after a line that fills its record exactly stays a line.
    PedigreeReader comments;
    comments.add(pedigree_line("##CM:", std::string(35, 'y'), 40));
    comments.add(pedigree_line("##CM:", "", 40));
    ASSERT_EQ(comments.lines().size(), 2u);
    EXPECT_EQ(comments.lines()[0].text, std::string(35, 'y'));
    EXPECT_EQ(comments.lines()[1].text, "");

    // The key is cut at its first colon, not at the colon inside the path.
    const PedigreePiece p = split_pedigree("##IN1:/data/a:b.nav                     ");
    EXPECT_EQ(p.key, "##IN1:");
}
