// Tokens that --modern_syntax lexes its own way, for the browser check.
import <vector>;
constexpr auto reply = R"json({"say": "hi )" there",
	"to": "all"})json";
const char8_t *name = u8"caf\u00e9";
unsigned long long big = 1'000'000ULL;
auto wait = 250ms + 3_km + "id"sv.size();
task<int> run() { co_await resume(reply); }
bool less = (a <=> b) < 0;
