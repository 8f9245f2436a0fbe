/*
 * Passes argc and argv unchanged to RunCli and returns its exit code.
 */
#include "Cli.h"

int main(int argc, char** argv) { return tavrin::cli::RunCli(argc, argv); }
