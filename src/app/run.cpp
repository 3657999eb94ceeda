// Placeholder until the command line lands.
#include "app/run.h"

int run_tool(int, char**) { return -1; }
