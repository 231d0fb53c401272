/*
 * Hands the whole program to ProgramEntry and returns its status.
 */
#include "shell/startup_ui.h"

int main(int argc, char** argv) { return ProgramEntry(argc, argv); }
