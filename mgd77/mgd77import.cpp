// mgd77import: an MGD77 cruise file as the merge program's inputs (see mgd77_import.cpp).
#include "mgd77.h"

int main(int argc, char** argv) { return mgd77::import_main(argc, argv); }
