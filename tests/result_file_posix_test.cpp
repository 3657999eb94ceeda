// The result file on POSIX systems, in the process itself: every way out
// removes the temporary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/result_file.h"
#include "program_run.h"

namespace {

using program_run::list_dir;
using program_run::read_file;
using program_run::TempDir;
using program_run::write_file;

const std::string old_content = "old result\n";
const std::string new_content(3 << 20, 'x');  // more than one block

// Every way out: the temporary file is gone, and the old file is kept unless
// the commit went through.
TEST(ResultFilePosixTest, EveryWayOutCleansUp) {
    struct Case {
        const char* name;
        const char* target;
        bool opens;
        bool writes;
        bool commits;
    };
    const Case cases[] = {
        {"committed", "out.html", true, true, true},
        {"given up after writing (an exception, an early return)", "out.html", true, true, false},
        {"given up before writing", "out.html", true, false, false},
        {"empty path", "", false, false, false},
        {"missing directory", "nodir/out.html", false, false, false},
        {"directory", "sub", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "out.html", old_content);
        std::filesystem::create_directory(dir / "sub");
        {
            ResultFile file;
            const std::string target = c.target[0] == '\0' ? "" : (dir / c.target).string();
            ASSERT_EQ(file.open(target.c_str()), c.opens);
            if (c.writes) {
                ASSERT_TRUE(file.write(new_content.data(), new_content.size()));
            }
            if (c.commits) {
                ASSERT_TRUE(file.commit());
            }
        }
        EXPECT_EQ(list_dir(dir.path()), "out.html sub/");
        EXPECT_EQ(read_file(dir / "out.html"), c.commits ? new_content : old_content);
    }
}

}  // namespace
