// The 16-bit code unit in which the engine holds every text, and the growable
// text built from it. Units are compared as unsigned numbers; nothing decodes
// surrogate pairs except the HTML writer when it prints them.
#pragma once

#include <vector>

using Char16 = char16_t;
using Text16 = std::vector<Char16>;
