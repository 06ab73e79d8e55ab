// sorvane: the program's entry. The run itself (sorvane_run) lives in the
// routines library, where the tests reach it; a failure arrives here as Stop.
#include "sorvane_run.h"
#include "stop.h"

int main(int argc, char** argv) {
    try {
        return sorvane_run(argc, argv);
    } catch (const Stop& s) {
        return s.status;
    }
}
