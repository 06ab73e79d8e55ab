// Unit numbers of the files opened while the merge runs: the comment file and
// the coefficient files take a free one from 99 downward, held while the file
// is open. The table only records which numbers are taken; each file is owned
// by whoever opened it. (The merge file is unit 2 in its write-error message.)
#pragma once

#include <cstdint>

inline constexpr int max_unit = 99;

void take_unit(std::int32_t iu);
void release_unit(std::int32_t iu);

// The highest unit number from 99 down that is not taken. With none left:
// "No FORTRAN units are available (FNUNIT)" on standard error, and stop.
void fnunit(std::int32_t& iu);

// Holds a unit for the life of a scope.
class UnitHold {
public:
    explicit UnitHold(std::int32_t iu) : iu_(iu) { take_unit(iu_); }
    ~UnitHold() { release_unit(iu_); }
    UnitHold(const UnitHold&) = delete;
    UnitHold& operator=(const UnitHold&) = delete;
    std::int32_t unit() const { return iu_; }
private:
    std::int32_t iu_;
};
