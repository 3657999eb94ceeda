// Reading a file whole: the source file of file mode and the color-scheme
// files named on the command line.
#pragma once

#include <vector>

/// Reads the whole file at `path` (handed to the platform unchanged) into
/// `bytes`. Only a regular file is read, and nothing else is opened in a way
/// that could wait: a directory gives "can't open file for reading", a pipe,
/// FIFO or device "can't determine size of file". On failure prints its
/// error line and returns false; `bytes` is then unspecified.
bool read_file_bytes(const char* path, std::vector<unsigned char>& bytes);
