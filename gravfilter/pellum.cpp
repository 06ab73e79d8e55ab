// pellum: filters a BGM-3 gravity meter log (standard input) and writes plain
// lines of time and gravity in mgal, or a TOLTS gravity file, on standard
// output; every message goes to standard error. The run itself is
// pellum_main, in the routines library.
#include "pellum.h"

int main(int argc, char** argv) {
    return pellum_main(argc, argv);
}
