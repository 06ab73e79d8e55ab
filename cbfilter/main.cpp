// marvik's entry point; the application lives in marvik.cpp.
#include <iostream>

#include "marvik.h"

int main(int argc, char** argv) {
    // Standard output is written through the C++ stream alone; its own buffer
    // saves a call into the C library per record.
    std::ios::sync_with_stdio(false);
    return marvik_main(argc, argv);
}
