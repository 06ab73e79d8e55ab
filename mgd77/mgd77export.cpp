// mgd77export: a merge file as an MGD77T pair (see mgd77_export.cpp).
#include "mgd77.h"

int main(int argc, char** argv) { return mgd77::export_main(argc, argv); }
