// mrglist: lists a merge file as text (see listing.h).
#include "listing.h"

int main(int argc, char** argv) {
    return mrglist_main(argc, argv);
}
