// velumar, the generator of self-displaying documents.
#include "generator/command_line.h"

int main(int argc, char** argv) { return VelumarMain(argc, argv); }
