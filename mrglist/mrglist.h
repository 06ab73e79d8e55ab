// The merge-file lister as a whole, for main and the fuzz harness.
#pragma once

// Lists the merge file named on the command line on standard output and
// returns the exit status; every stop of the run ends here, never in exit().
int mrglist_main(int argc, char** argv);
