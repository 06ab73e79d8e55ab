// The gravity meter's calibration file: comment lines, then one line with the
// scale in mGal per count and the zero offset in mGal. The log's counts were
// made for exactly these values (see gravlog.cpp).
#include "instruments.h"

namespace cruise {

void write_calibration(const std::string& path, const Cruise& cruise) {
    OutFile out(path);
    out.write("# BGM-3 meter serial #228 calibration\n");
    out.write("# synthetic cruise made by: " + cruise.command + "\n");
    out.write("# scale (mgal/count)  zero offset (mgal)\n");
    out.write("5.000000 856000.00\n");
    out.close();
}

}  // namespace cruise
