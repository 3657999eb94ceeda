// The executable: everything happens in run_tool.
#include "app/run.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    const ConsoleOutput console;
    CommandLine command_line(argc, argv);
    return run_tool(command_line.count(), command_line.arguments());
}
