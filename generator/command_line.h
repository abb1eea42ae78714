// The velumar command line: build, dump and extract.
#pragma once

// Runs velumar with its arguments; returns the exit code (0 done, 1 bad input, 2 usage).
int VelumarMain(int argc, char** argv);
