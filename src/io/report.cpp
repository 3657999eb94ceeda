// The error line.
#include "io/report.h"

#include <cstdio>

void report_error(const char* message) { std::printf("error: %s\n", message); }
