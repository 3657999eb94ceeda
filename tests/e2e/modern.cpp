// C++23 and C23: what --modern_syntax lexes differently.
import <vector>;
export module shapes;
#include_next <limits.h>
#if __has_include(<span>) && __has_embed ("logo.png")
#embed "logo.png"
#endif
constexpr auto json = R"json({"say": "hi)", "n": 1})json"_fmt;
auto path = LR"(C:\new\table)" + u8"\u00e9" + U'x' + "{}"s;
auto lines = R"(one \
two)", bad = R"x y(z)";
unsigned long long big = 1'000'000ULL + 0b1010'0101 + 0xFF'FF + 0'17 + 1'a';
double d = 1'000.5e1'0 + 0x1p-3 + 0xAp2f + 1.5ms + 10lL + 1.0f16;
bool less = (a <=> b) < 0 && x ??= y; int module = 1;
static_assert(alignof(char8_t) == 1 && nullptr == nullptr);
auto tail = R"end(never closed
