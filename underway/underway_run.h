// The whole run of underway, from the command line to the renamed output
// folder; main only catches the stop.
#pragma once

namespace underway {

int run_underway(int argc, char** argv);

}  // namespace underway
