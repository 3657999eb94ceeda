// Settings and a coroutine, in C++23.
import <chrono>;
using namespace std::chrono_literals;

struct Version {
    unsigned major = 0, minor = 0;
    auto operator<=>(const Version&) const = default;
};

constexpr auto max_body = 16'777'216uz;
constexpr auto timeout = 1'500ms;
const std::regex quoted{R"re("(?:[^"\\]|\\.)*")re"};
const auto title = u8"Caf\u00e9 menu"s;
constexpr char16_t omega = u'\u03A9';

task<Version> fetch(std::string_view url) {
    co_return parse(co_await http::get(url));
}
