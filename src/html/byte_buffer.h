// The growable byte array that receives the HTML. The writer only appends to
// it; file mode writes it unchanged, clipboard mode adds a terminating 0.
#pragma once

#include <string>

using ByteBuffer = std::string;
