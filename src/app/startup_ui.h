// The life of lx82: single instance, start-up sequence, message loop under the
// crash guard, and the orderly shutdown.
#pragma once

int ProgramEntry(int argc, char** argv);
