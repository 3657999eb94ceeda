// Whole-program golden files: each tests/e2e/NAME.c or NAME.cpp is colored by
// the real executable (with the switches in NAME.args, if present, and always
// --no_logo) into the default out.html of a fresh directory, which must equal
// NAME.html byte for byte. A color-scheme file named in NAME.args lies in
// tests/e2e too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> golden_sources() {
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TESSOR_SOURCE_DIR) / "tests" / "e2e")) {
        const fs::path ext = e.path().extension();
        if (ext == ".c" || ext == ".cpp") sources.push_back(e.path());
    }
    std::sort(sources.begin(), sources.end());
    return sources;
}

// The argument with a color-scheme file name made a path into tests/e2e.
std::string with_scheme_path(const std::string& arg, const fs::path& dir) {
    for (const std::string prefix : {"--color_file:", "--colors_file:"})
        if (arg.rfind(prefix, 0) == 0) return prefix + (dir / arg.substr(prefix.size())).string();
    return arg;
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
        std::vector<std::string> args = {"--no_logo"};
        if (fs::exists(args_file)) {
            std::istringstream words(program_run::read_file(args_file));
            for (std::string w; words >> w;) args.push_back(with_scheme_path(w, source.parent_path()));
        }
        args.push_back(source.string());
        fs::path expected_file = source;
        expected_file.replace_extension(".html");

        // A fresh directory per run, so that no earlier result can pass for this one.
        const program_run::TempDir dir;
        const program_run::Result run = program_run::run_in(dir.path(), args);
        ASSERT_EQ(run.status, 0) << run.out << run.err;

        const std::string got = program_run::read_file(dir / "out.html");
        const std::string want = program_run::read_file(expected_file);
        EXPECT_TRUE(got == want) << first_difference(got, want);
    }
}

// The modern golden case of the project's sample is that sample, with a
// byte-order mark in front so that every build reads its one character
// beyond ASCII alike.
TEST(EndToEndTest, ModernSampleIsTheProjectsSample) {
    const fs::path root(TESSOR_SOURCE_DIR);
    EXPECT_EQ(program_run::read_file(root / "tests" / "e2e" / "modern_sample.cpp"),
              "\xEF\xBB\xBF" + program_run::read_file(root / "examples" / "sample.cpp"));
}

}  // namespace
