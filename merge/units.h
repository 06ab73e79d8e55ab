// Unit numbers: files are reached by small fixed numbers by role (navigation
// 1, merge 2, depth 3, magnetics 4, gravity 7); the comment file and the
// coefficient files take a free one from 99 downward. This table only records
// which numbers are taken; each file is owned by whoever opened it.
#pragma once

#include <cstdint>

inline constexpr int max_unit = 99;

bool unit_taken(std::int32_t iu);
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
