// Opening a file by name. Names travel through the program as bytes: on
// Windows they are UTF-8 (the command line is read as UTF-16 and converted),
// so that any name the file system can hold reaches the file; elsewhere they
// are handed to the system unchanged.
#pragma once

#include <cstdio>

/// Opens the file at `path` for reading in binary mode, as fopen(path, "rb")
/// does; null when it cannot be opened.
std::FILE* open_file_for_reading(const char* path);
