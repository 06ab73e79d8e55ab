// mrgreport: one self-contained HTML page of a merge file. See mrgreport(1).
#include "mrgreport.h"
#include "stop.h"

int main(int argc, char** argv) {
    try {
        return mrgreport::run(argc, argv);
    } catch (const mrgreport::Stop& s) {
        return s.status;
    }
}
