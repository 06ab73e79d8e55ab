// The sorvane run: the arguments, then the wind lines of the classic output
// or, with -c, the table. Failures leave through stop().
#pragma once

// The exit status of a run that did not stop.
int sorvane_run(int argc, char** argv);
