// The synthetic earth the sample ship sails over: sea depth, free-air gravity
// anomaly and crustal magnetic anomaly as smooth functions of position, plus
// the reference quantities the instruments add to them (normal gravity, the
// Eotvos effect of the ship's motion; the main geomagnetic field is in igrf.h).
#pragma once

#include <cstdint>

namespace cruise {

class Earth {
public:
    explicit Earth(std::uint64_t seed) : seed_(seed) {}
    // Sea depth in metres, positive down; at least 150 m.
    double depth_m(double lat, double lon) const;
    // Free-air gravity anomaly, mGal.
    double free_air_mgal(double lat, double lon) const;
    // Crustal magnetic anomaly, nT.
    double mag_anomaly_nt(double lat, double lon) const;

private:
    // Summed height of the seamounts near (lat, lon), metres.
    double seamounts_m(double lat, double lon) const;
    std::uint64_t seed_;
};

// Normal gravity at sea level by the 1967 international formula, mGal.
double normal_gravity_mgal(double lat);
// Eotvos effect in mGal of a ship on course `course` (degrees) at `knots`:
// what a meter on the moving ship reads less than at rest.
double eotvos_mgal(double lat, double course, double knots);

}  // namespace cruise
