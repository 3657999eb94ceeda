// Opening files on POSIX systems: the name's bytes are the file's name.
#include "platform/file_open.h"

std::FILE* open_file_for_reading(const char* path) { return std::fopen(path, "rb"); }
