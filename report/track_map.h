// The track map: an inline SVG, equirectangular (longitudes scaled by the
// cosine of the middle latitude), centred on the track, so that a track over
// 180 degrees or over 0 degrees is one unbroken line.
#pragma once

#include <string>

#include "cruise.h"

namespace mrgreport {

std::string track_map_svg(const Cruise& c);

}  // namespace mrgreport
