// Clipboard mode on Wayland, through stand-ins for wl-paste and wl-copy that
// keep the clipboard in files and answer as the real ones do: wl-paste ends
// its output with a line end unless told not to, and reports an empty
// clipboard as a failure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::banner;

// The clipboard: "types" lists what it offers, one per line, "data" holds it.
constexpr const char* fake_wl_paste = R"(#!/bin/sh
newline=yes type=
while [ $# -gt 0 ]; do
    case $1 in
    --list-types)
        [ -s "$FAKE_WL/types" ] || { echo "No selection" >&2; exit 1; }
        cat "$FAKE_WL/types"; exit 0 ;;
    --no-newline|-n) newline= ;;
    --type|-t) shift; type=$1 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
[ -s "$FAKE_WL/types" ] || { echo "No selection" >&2; exit 1; }
grep -qxF -- "$type" "$FAKE_WL/types" || { echo "No suitable type of content copied" >&2; exit 1; }
cat "$FAKE_WL/data"
[ -z "$newline" ] || echo
)";

constexpr const char* fake_wl_copy = R"(#!/bin/sh
case $1 in
--clear) : >"$FAKE_WL/types"; : >"$FAKE_WL/data"; exit 0 ;;
--type) ;;
*) echo "a type is expected" >&2; exit 2 ;;
esac
cat >"$FAKE_WL/data"
if [ "$2" = text/plain ]; then
    printf 'text/plain\ntext/plain;charset=utf-8\nUTF8_STRING\nTEXT\nSTRING\n' >"$FAKE_WL/types"
else
    printf '%s\n' "$2" >"$FAKE_WL/types"
fi
)";

TEST(WaylandClipboardTest, ReadsAndPutsTheClipboardThroughWlClipboard) {
    program_run::TempDir bin, state;
    program_run::write_file(bin / "wl-paste", fake_wl_paste);
    program_run::write_file(bin / "wl-copy", fake_wl_copy);
    fs::permissions(bin / "wl-paste", fs::perms::owner_all);
    fs::permissions(bin / "wl-copy", fs::perms::owner_all);
    const std::string path = bin.path().string() + ":" + std::getenv("PATH");
    const std::string state_dir = state.path().string();

    const std::string snippet = "int main() { return 0; } // \xC3\xA9t\xC3\xA9\n";
    program_run::TempDir file_dir;
    // File mode's output for the same snippet, read from a file with a UTF-8 byte order mark, is
    // what the clipboard must hold afterwards in both the text and the rich runs.
    program_run::write_file(file_dir / "a.cpp", "\xEF\xBB\xBF" + snippet);
    ASSERT_EQ(program_run::run_in(file_dir.path(), {"a.cpp"}).status, 0);
    const std::string html = program_run::read_file(file_dir / "out.html");

    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* types_before;
        std::string data_before;
        std::string message;
        const char* types_after;
        std::string data_after;
    };
    const std::string text_types = "text/plain\ntext/plain;charset=utf-8\nUTF8_STRING\nTEXT\nSTRING\n";
    // The text case offers only text/plain;charset=utf-8 and the rich one only UTF8_STRING, so
    // text must be found under either; the image and empty cases show that nothing is overwritten
    // or cleared when no text is offered.
    const Case cases[] = {
        {"text", {"--use_clipboard"}, "text/plain;charset=utf-8\n", snippet, "", text_types.c_str(), html},
        {"rich", {"--use_clipboard", "--rich_clipboard"}, "UTF8_STRING\n", snippet, "", "text/html\n", html},
        {"only an image", {"--use_clipboard"}, "image/png\n", "PNG", "clipboard does not contain unicode text",
         "image/png\n", "PNG"},
        {"empty clipboard", {"--use_clipboard"}, "", "", "clipboard does not contain unicode text", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program_run::write_file(state / "types", c.types_before);
        program_run::write_file(state / "data", c.data_before);
        program_run::TempDir dir;
        const program_run::Result r = program_run::run_in(dir.path(), c.args, [&] {
            ::setenv("PATH", path.c_str(), 1);
            ::setenv("WAYLAND_DISPLAY", "wayland-tessor-test", 1);
            ::setenv("DISPLAY", ":65000", 1);  // not used while Wayland is there
            ::setenv("FAKE_WL", state_dir.c_str(), 1);
        });
        EXPECT_EQ(r.out, banner + (c.message.empty() ? "" : "error: " + c.message + "\n"));
        // Success exits with 0 and each clipboard error with 255, and the banner is printed before
        // any message.
        EXPECT_EQ(r.status, c.message.empty() ? 0 : 255);
        EXPECT_EQ(program_run::read_file(state / "types"), c.types_after);
        EXPECT_EQ(program_run::read_file(state / "data"), c.data_after);
    }
}

}  // namespace
