// mrgreport's command line and run: reads the merge file and the optional
// inputs, renders the page and writes it. Returns the exit status; a failure
// ends through stop().
#pragma once

namespace mrgreport {

int run(int argc, char** argv);

}  // namespace mrgreport
