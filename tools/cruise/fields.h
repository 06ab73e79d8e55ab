// The synthetic earth the sample ship sails over: sea depth, free-air gravity
// anomaly and crustal magnetic anomaly as smooth functions of position, plus
// the reference quantities the instruments add to them (normal gravity, the
// main geomagnetic field, the Eotvos effect of the ship's motion).
#pragma once

#include <cstdint>

namespace cruise {

class Earth {
public:
    // `field_scale` fits the dipole to the main field of the region sailed.
    Earth(std::uint64_t seed, double field_scale) : seed_(seed), field_scale_(field_scale) {}
    // Sea depth in metres, positive down; at least 150 m.
    double depth_m(double lat, double lon) const;
    // Free-air gravity anomaly, mGal.
    double free_air_mgal(double lat, double lon) const;
    // Crustal magnetic anomaly, nT.
    double mag_anomaly_nt(double lat, double lon) const;
    // Main field, total intensity in nT: the dipole times the region's scale.
    double main_field_nt(double lat, double lon) const;

private:
    // Summed height of the seamounts near (lat, lon), metres.
    double seamounts_m(double lat, double lon) const;
    std::uint64_t seed_;
    double field_scale_;
};

// Total intensity of a centred, tilted dipole (pole 79.6 N, 71.6 W, equatorial
// field 30000 nT at sea level). The real main field departs from it by several
// thousand nT; a scale fitted to one region keeps it within a few hundred.
double dipole_field_nt(double lat, double lon);
// Normal gravity at sea level by the 1967 international formula, mGal.
double normal_gravity_mgal(double lat);
// Eotvos effect in mGal of a ship on course `course` (degrees) at `knots`:
// what a meter on the moving ship reads less than at rest.
double eotvos_mgal(double lat, double course, double knots);

}  // namespace cruise
