// A smoke run over a large body of real code: every header of the C++ standard
// library that g++ installs is colored in-process. Nothing may crash, and each
// result must be pure 7-bit ASCII whose tags are properly nested and closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/decode.h"
#include "pipeline/davavaraz.h"

namespace {

namespace fs = std::filesystem;

// The newest /usr/include/c++/N, or an empty path.
fs::path library_header_dir() {
    const fs::path root = "/usr/include/c++";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {};
    fs::path best;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        if (e.is_directory() && fs::exists(e.path() / "vector") && (best.empty() || e.path() > best))
            best = e.path();
    }
    return best;
}

// Empty when every '<' opens a tag that is closed in order and every byte is
// below 128; otherwise what went wrong first.
std::string check_html(const std::string& html) {
    std::vector<std::string> open;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (static_cast<unsigned char>(html[i]) >= 128) return "byte above 127 at " + std::to_string(i);
        if (html[i] == '>') return "bare '>' at " + std::to_string(i);
        if (html[i] != '<') continue;
        const std::size_t close = html.find('>', i);
        if (close == std::string::npos) return "unclosed tag at " + std::to_string(i);
        const std::string tag = html.substr(i + 1, close - i - 1);
        i = close;
        if (tag.empty()) return "empty tag";
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1))
                return "</" + tag.substr(1) + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">");
            open.pop_back();
        } else {
            open.push_back(tag.substr(0, tag.find(' ')));
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

TEST(StdlibSmokeTest, EveryLibraryHeaderGivesCleanHtml) {
    const fs::path dir = library_header_dir();
    if (dir.empty()) GTEST_SKIP() << "no C++ standard library headers under /usr/include/c++";

    ColorScheme scheme;
    set_default_scheme(scheme);
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Text16 text;
        if (!bytes.empty()) decode_source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);

        Davavaraz d(&scheme);
        ByteBuffer out;
        d.colorize(text.data(), text.size(), out);
        ASSERT_EQ(check_html(out), "");
        ++files;
    }
    EXPECT_GT(files, 100);
}

}  // namespace
