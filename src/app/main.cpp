// The executable: everything happens in run_tool.
#include "app/run.h"

int main(int argc, char** argv) { return run_tool(argc, argv); }
