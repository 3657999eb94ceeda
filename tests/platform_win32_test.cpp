// The Windows platform layer: the ANSI code page as the system converts it,
// files opened by UTF-8 names any code page cannot spell, and the result file
// replaced whole or not at all through the system's own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/decode.h"
#include "io/read_file.h"
#include "platform/code_page.h"
#include "platform/file_open.h"
#include "platform/result_file.h"

#include "platform/windows_api_win32.h"

namespace {

namespace fs = std::filesystem;

std::u16string decode(const std::string& bytes) {
    Text16 text = {u'#'};
    decode_source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
    return std::u16string(text.begin(), text.end());
}

// Bytes 80 to FF without a mark are read in the ANSI code page, UTF-8 or not.
// The expected texts are Windows-1252's, the code page of a Western system
// (and of Wine, which the tests run under).
TEST(Win32CodePageTest, UnmarkedBytesUseTheAnsiCodePage) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the table is Windows-1252's; this system's ANSI code page is " << ::GetACP();
    std::string every_high_byte;
    for (int b = 0x80; b <= 0xFF; ++b) every_high_byte += {char(b), ' '};
    const char16_t c1_block[32] = {
        u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
        u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
    };
    std::u16string every_high_byte_1252;
    for (char16_t u : c1_block) every_high_byte_1252 += {u, u' '};
    for (int b = 0xA0; b <= 0xFF; ++b) every_high_byte_1252 += {char16_t(b), u' '};

    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"valid UTF-8 is still 1252", "caf\xC3\xA9", u"caf\u00C3\u00A9"},
        {"UTF-8 mark not at the start", "A\xEF\xBB\xBF", u"A\u00EF\u00BB\u00BF"},
        {"incomplete UTF-8 mark", "\xEF\xBB", u"\u00EF\u00BB"},
        {"first mark byte only", "\xEF", u"\u00EF"},
        {"UTF-8 and 1252 mixed", "caf\xC3\xA9 \xE9", u"caf\u00C3\u00A9 \u00E9"},
        {"UTF-16 mark not at the start", "A\xFF\xFE", u"A\u00FF\u00FE"},
        {"quotes and euro", "\x93x\x94 \x80", u"\u201Cx\u201D \u20AC"},
        {"five unassigned bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"bytes 80 to FF", every_high_byte, every_high_byte_1252},
        // With the mark the same bytes are UTF-8.
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.expected);
    }
}

// Malformed UTF-8 is replaced by the system's own rules, which differ
// between versions in how many U+FFFD a sequence gives; what matters here is
// that the conversion takes it (no flag makes it fail) and keeps what comes
// before it.
TEST(Win32CodePageTest, MalformedUtf8IsReplacedNotRefused) {
    const char* const cases[] = {
        "\x80", "ab\xC0\xAF", "ab\xE0\x80\xAF", "ab\xED\xA0\x80", "ab\xF4\x90\x80\x80",
        "ab\xF5\xFF", "ab\xE2\x82", "ab\xE2\xC3\xA9 and more text after it",
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(bytes);
        Text16 text;
        convert_code_page(CodePage::utf8, reinterpret_cast<const unsigned char*>(bytes),
                          std::strlen(bytes), text);
        const std::u16string got(text.begin(), text.end());
        const std::u16string kept = bytes[0] == 'a' ? u"ab\uFFFD" : u"\uFFFD";
        EXPECT_EQ(got.substr(0, kept.size()), kept);
    }
}

// Names in Cyrillic, CJK and beyond U+FFFF, which no 8-bit code page spells
// together, as the engine holds them: UTF-8.
const char* const unicode_names[] = {
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.cpp",   // "пример.cpp"
    "\xE4\xBE\x8B\xE5\xAD\x90.cpp",                           // "例子.cpp"
    "code-\xF0\x9F\x8E\xA8.cpp",                              // "code-🎨.cpp"
};

/// `path` up to and with its last backslash.
std::wstring directory_prefix_of(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

fs::path from_utf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string to_utf8(const fs::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

/// What file mode does with the result file: open, one write, commit.
enum class Outcome { written, not_opened, not_written };
Outcome write_result(const std::string& path, const std::string& content) {
    ResultFile file;
    if (!file.open(path.c_str())) return Outcome::not_opened;
    if (!file.write(content.data(), content.size()) || !file.commit()) return Outcome::not_written;
    return Outcome::written;
}

/// A fresh directory under the system's temporary folder, removed with its content.
class Win32FileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tessor-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path path(const std::string& utf8_name) const { return dir_ / from_utf8(utf8_name); }

    static void write(const fs::path& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /// The names in the directory, sorted, as UTF-8.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir_)) out.push_back(to_utf8(e.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

TEST_F(Win32FileTest, UnicodeNamesOpenForReading) {
    for (const char* name : unicode_names) {
        SCOPED_TRACE(name);
        write(path(name), "int x;\n");
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(read_file_bytes(to_utf8(path(name)).c_str(), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "int x;\n");
    }
    // A name that is not UTF-8 names nothing, rather than some other file.
    const InputFile not_utf8 = open_file_for_reading(to_utf8(dir_ / "caf").append("\xE9.cpp").c_str());
    EXPECT_EQ(not_utf8.status, InputFileStatus::not_opened);
    EXPECT_EQ(not_utf8.file, nullptr);
}

// Only a file on a disk is read. A named pipe whose server never writes
// would hold a read for ever, and a device has no size: both are refused
// at once, as on every other system.
TEST_F(Win32FileTest, OnlyFilesOnADiskAreRead) {
    const std::wstring pipe_name =
        L"\\\\.\\pipe\\tessor-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND,
                                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);

    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    const std::string open_error = "error: can't open file for reading\n";
    const std::string size_error = "error: can't determine size of file\n";
    const Case refused[] = {
        {"missing", to_utf8(path("\xD0\xBD\xD0\xB5\xD1\x82.cpp")), open_error},
        {"directory", to_utf8(dir_), open_error},
        {"empty path", "", open_error},
        {"named pipe without a writer", to_utf8(fs::path(pipe_name)), size_error},
        {"NUL", "NUL", size_error},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_file_bytes(c.path.c_str(), bytes));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
    ::CloseHandle(server);
}

TEST_F(Win32FileTest, ResultFileIsCreatedOrReplacedWhole) {
    const std::string html = "<table>\r\n</table>\r\n";
    for (const char* name : unicode_names) {
        SCOPED_TRACE(name);
        const std::string target = to_utf8(path(name));
        ASSERT_EQ(write_result(target, html), Outcome::written);
        EXPECT_EQ(read(path(name)), html);
        // Again over the file now there, with shorter content.
        ASSERT_EQ(write_result(target, "x"), Outcome::written);
        EXPECT_EQ(read(path(name)), "x");
    }
    // No temporary file is left beside the results.
    std::vector<std::string> expected(std::begin(unicode_names), std::end(unicode_names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);

    // A relative path is taken from the current directory.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Outcome relative = write_result("plain.html", "y");
    fs::current_path(before);
    EXPECT_EQ(relative, Outcome::written);
    EXPECT_EQ(read(dir_ / "plain.html"), "y");
}

TEST_F(Win32FileTest, FailuresLeaveEverythingAsItWas) {
    const std::string old_content = "old result, to be kept on failure\n";
    write(dir_ / "old.html", old_content);
    write(dir_ / "readonly.html", old_content);
    ::SetFileAttributesW((dir_ / "readonly.html").c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directory(dir_ / "sub");
    // Wine run by root writes to read-only files as root may: that case
    // only shows something where the attribute is enforced.
    const HANDLE probe = ::CreateFileW((dir_ / "readonly.html").c_str(), GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool read_only_enforced = probe == INVALID_HANDLE_VALUE;
    if (!read_only_enforced) ::CloseHandle(probe);

    struct Case {
        const char* name;
        fs::path target;
        Outcome expected;
    };
    const Case cases[] = {
        {"directory does not exist", dir_ / "nodir" / "out.html", Outcome::not_opened},
        {"target is a directory", dir_ / "sub", Outcome::not_opened},
        {"target under a file", dir_ / "old.html" / "x", Outcome::not_opened},
        {"read-only file", dir_ / "readonly.html", Outcome::not_opened},
        {"empty path", fs::path(), Outcome::not_opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target == dir_ / "readonly.html" && !read_only_enforced) continue;
        EXPECT_EQ(write_result(to_utf8(c.target), "new"), c.expected);
        EXPECT_EQ(read(dir_ / "old.html"), old_content);
        EXPECT_EQ(read(dir_ / "readonly.html"), old_content);
        EXPECT_EQ(names(), (std::vector<std::string>{"old.html", "readonly.html", "sub"}));
        EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
    }
    ::SetFileAttributesW((dir_ / "readonly.html").c_str(), FILE_ATTRIBUTE_NORMAL);

    // A file another program holds open without sharing cannot be replaced:
    // the old content stays and the temporary file is gone again.
    const HANDLE held = ::CreateFileW((dir_ / "old.html").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Outcome status = write_result(to_utf8(dir_ / "old.html"), "new");
    ::CloseHandle(held);
    EXPECT_NE(status, Outcome::written);
    EXPECT_EQ(read(dir_ / "old.html"), old_content);
    EXPECT_EQ(names(), (std::vector<std::string>{"old.html", "readonly.html", "sub"}));
}

// A result file given up before its commit (a failed write, an exception)
// takes its temporary file with it, and the old file stays.
TEST_F(Win32FileTest, GivenUpResultFileLeavesNothing) {
    write(dir_ / "old.html", "old");
    {
        ResultFile file;
        ASSERT_TRUE(file.open(to_utf8(dir_ / "old.html").c_str()));
        ASSERT_TRUE(file.write("new", 3));
        EXPECT_EQ(names().size(), 2u);  // the temporary file is there meanwhile
    }
    EXPECT_EQ(read(dir_ / "old.html"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"old.html"}));
}

// A process ended from outside while it writes (Ctrl-C, the task manager)
// runs none of its own code, but the system deletes the temporary file as it
// closes its handles. The tool itself runs here, the executable beside this
// one, and is ended as soon as its temporary file appears.
TEST_F(Win32FileTest, EndedProcessLeavesNoTemporaryFile) {
    std::wstring exe(MAX_PATH, L'\0');
    exe.resize(::GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
    exe = directory_prefix_of(exe) + L"TessorDavavaraz.exe";
    if (::GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the tool is not beside the test executable";

    std::string source;
    for (int i = 0; i < 40000; ++i) source += "int f" + std::to_string(i) + "(int a) { return a * 2; }  // line\n";
    write(dir_ / "a.cpp", source);
    write(dir_ / "out.html", "old");
    std::wstring command = L"\"" + exe + L"\" --no_logo a.cpp out.html";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 dir_.c_str(), &startup, &process));
    bool ended_midway = false;
    while (::WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
        if (names().size() > 2) {
            ended_midway = ::TerminateProcess(process.hProcess, 1) != 0;
            break;
        }
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ASSERT_TRUE(ended_midway) << "the run ended before its temporary file was seen";
    // The system closes the handles of an ended process soon after, not
    // always before the wait returns.
    for (int tries = 0; tries < 500 && names().size() > 2; ++tries) ::Sleep(10);
    EXPECT_EQ(read(dir_ / "out.html"), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.cpp", "out.html"}));
}

// Writing through a symbolic link replaces its target, and the link stays.
TEST_F(Win32FileTest, SymbolicLinkIsFollowed) {
    fs::create_directory(dir_ / "real");
    write(dir_ / "real" / "target.html", "old");
    // Without developer mode or the privilege Windows refuses the link.
    if (!::CreateSymbolicLinkW((dir_ / "link.html").c_str(), L"real\\target.html",
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "no symbolic link could be made here, error " << ::GetLastError();
    // Wine (8) makes the link but cannot open a file through it.
    const HANDLE probe = ::CreateFileW((dir_ / "link.html").c_str(), 0, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this system does not open files through symbolic links";
    ::CloseHandle(probe);

    ASSERT_EQ(write_result(to_utf8(dir_ / "link.html"), "new"), Outcome::written);
    const DWORD attributes = ::GetFileAttributesW((dir_ / "link.html").c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(read(dir_ / "real" / "target.html"), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"link.html", "real"}));
}

// A device is no file to replace: NUL takes the bytes, and nothing appears
// in the current directory.
TEST_F(Win32FileTest, DeviceTakesTheBytesDirectly) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Outcome status = write_result("NUL", "<table>");
    fs::current_path(before);
    EXPECT_EQ(status, Outcome::written);
    EXPECT_TRUE(names().empty());
}

}  // namespace
