// navimport: a GPS log of NMEA sentences -> a new navigation file.
#include <cstdio>

#include "navimport.h"

int main(int argc, char** argv) { return navimport::navimport_main(argc, argv, stdout, stderr); }
