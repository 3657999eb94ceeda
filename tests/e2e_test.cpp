// Whole-program golden files: each tests/e2e/NAME.c or NAME.cpp is colored by
// the real executable (with the switches in NAME.args, if present, and always
// --no_logo) and the result file must equal NAME.html byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> golden_sources() {
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TESSOR_SOURCE_DIR) / "tests" / "e2e")) {
        const fs::path ext = e.path().extension();
        if (ext == ".c" || ext == ".cpp") sources.push_back(e.path());
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

// The byte where two texts first differ, with a little context for the log.
std::string first_difference(const std::string& got, const std::string& want) {
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    const std::size_t from = i < 40 ? 0 : i - 40;
    return "at byte " + std::to_string(i) + "\n  got:  " + got.substr(from, 120) + "\n  want: " +
           want.substr(from, 120);
}

TEST(EndToEndTest, GoldenFilesMatchByteForByte) {
    const std::vector<fs::path> sources = golden_sources();
    ASSERT_FALSE(sources.empty());
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        fs::path args_file = source;
        args_file.replace_extension(".args");
        std::string args;
        if (fs::exists(args_file)) {
            std::istringstream words(read_all(args_file));
            for (std::string w; words >> w;) args += " " + w;
        }
        fs::path expected_file = source;
        expected_file.replace_extension(".html");

        // A fresh directory per run, so that no earlier result can pass for this one.
        const fs::path dir = fs::temp_directory_path() / ("tessor_e2e_" + source.stem().string());
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path result = dir / "out.html";
        const std::string command = std::string("\"") + TESSOR_EXE + "\" --no_logo" + args + " \"" +
                                    source.string() + "\" \"" + result.string() + "\" > \"" +
                                    (dir / "stdout.txt").string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << read_all(dir / "stdout.txt");

        const std::string got = read_all(result);
        const std::string want = read_all(expected_file);
        EXPECT_TRUE(got == want) << first_difference(got, want);
        fs::remove_all(dir);
    }
}

}  // namespace
