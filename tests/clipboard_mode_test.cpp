// Clipboard mode against a clipboard double that can fail or throw at any
// step: each failure's message and what the clipboard holds afterwards, the
// text taken up to its first 0 unit, and the clipboard closed (and its text
// unlocked) on every way out.
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/clipboard_mode.h"
#include "tessor/tessor.h"

namespace {

enum class Step { none, open, find, lock, empty, put, coloring };

/// A clipboard that behaves as the Windows one does: emptying it removes its
/// content at once, and it is held by one program between open and close.
class ClipboardDouble final : public Clipboard {
public:
    /// What the clipboard holds as other programs see it: "text:" and the
    /// Unicode text, "image", "" when empty, "html:" or "rich:" and the HTML.
    std::string content;
    /// The Unicode text, with whatever follows its end in the block.
    std::u16string block;

    Step fail_at = Step::none;
    bool throw_instead = false;
    ClipboardOpenStatus open_failure = ClipboardOpenStatus::locked;

    int opens = 0;
    int closes = 0;
    bool locked = false;
    std::u16string source_given;

    ClipboardOpenStatus open(ClipboardOutput, std::string& reason) override {
        if (fails(Step::open)) {
            reason = "no clipboard: nothing here";
            return open_failure;
        }
        ++opens;
        return ClipboardOpenStatus::opened;
    }
    bool find_unicode_text() override {
        EXPECT_TRUE(is_open());
        return !fails(Step::find) && content.rfind("text:", 0) == 0;
    }
    bool lock_unicode_text(std::u16string_view& units) override {
        EXPECT_TRUE(is_open());
        if (fails(Step::lock)) return false;
        locked = true;
        units = block;
        return true;
    }
    void unlock_unicode_text() noexcept override { locked = false; }
    bool empty() override {
        EXPECT_TRUE(is_open());
        EXPECT_FALSE(locked);
        if (fails(Step::empty)) return false;
        content.clear();
        return true;
    }
    ClipboardPutStatus put_text(std::string_view bytes) override { return put("html:", bytes); }
    ClipboardPutStatus put_html(std::string_view html, std::u16string_view source) override {
        source_given = source;
        return put("rich:", html);
    }
    void close() noexcept override { ++closes; }

    ClipboardPutStatus put_status = ClipboardPutStatus::refused;

private:
    bool is_open() const { return opens > closes; }
    bool fails(Step step) {
        if (fail_at != step) return false;
        if (throw_instead) throw std::bad_alloc();
        return true;
    }
    ClipboardPutStatus put(const char* kind, std::string_view bytes) {
        EXPECT_TRUE(is_open());
        EXPECT_FALSE(locked);
        if (fails(Step::put)) return put_status;
        content = kind + std::string(bytes);
        return ClipboardPutStatus::put;
    }
};

struct ModeRun {
    bool ok = false;
    std::string out;
};

ModeRun run_mode(ClipboardDouble& clipboard, ClipboardOutput output, const tessor::ColorScheme& scheme,
             const tessor::Options& options) {
    testing::internal::CaptureStdout();
    ModeRun run;
    run.ok = colorize_clipboard(clipboard, output, [&](const Text16& text, ByteBuffer& html) {
        html = tessor::colorize_html(std::u16string_view(text.data(), text.size()), scheme, options);
    });
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

const std::u16string source = u"int x = 1; // caf\u00e9\n";
const std::string source_text = "text:int x = 1;";

// Each failure of the table: its message, and the clipboard unchanged when
// it came before emptying, empty after.
TEST(ClipboardModeTest, EachFailureHasItsMessageAndLeavesTheClipboardAsItShould) {
    struct Case {
        const char* name;
        Step fail_at;
        ClipboardOpenStatus open_failure;
        ClipboardPutStatus put_status;
        std::string initial_content;
        const char* message;
        bool emptied;
    };
    const auto locked = ClipboardOpenStatus::locked;
    const auto refused = ClipboardPutStatus::refused;
    const Case cases[] = {
        {"held by another program", Step::open, locked, refused, source_text, "clippboard locked", false},
        {"no clipboard", Step::open, ClipboardOpenStatus::unavailable, refused, source_text,
         "no clipboard: nothing here", false},
        {"an image, no text", Step::none, locked, refused, "image", "clipboard does not contain unicode text",
         false},
        {"nothing at all", Step::none, locked, refused, "", "clipboard does not contain unicode text", false},
        {"text not found", Step::find, locked, refused, source_text, "clipboard does not contain unicode text",
         false},
        {"text not locked", Step::lock, locked, refused, source_text,
         "clipboard does not contain text (GlobalLock failed)", false},
        {"not emptied", Step::empty, locked, refused, source_text, "can't empty clipboard", false},
        {"no room for the output", Step::put, locked, ClipboardPutStatus::not_allocated, source_text,
         "GlobalAlloc failed", true},
        {"output not filled", Step::put, locked, ClipboardPutStatus::not_locked, source_text, "GlobalLock failed",
         true},
        {"output refused", Step::put, locked, refused, source_text, "can't copy data to clipboard", true},
    };
    for (const ClipboardOutput output : {ClipboardOutput::text, ClipboardOutput::html}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (output == ClipboardOutput::html ? ", as html" : ", as text"));
            ClipboardDouble clipboard;
            clipboard.content = c.initial_content;
            clipboard.block = source;
            clipboard.fail_at = c.fail_at;
            clipboard.open_failure = c.open_failure;
            clipboard.put_status = c.put_status;
            const ModeRun run = run_mode(clipboard, output, tessor::default_scheme(), {});
            EXPECT_FALSE(run.ok);
            EXPECT_EQ(run.out, "error: " + std::string(c.message) + "\n");
            EXPECT_EQ(clipboard.content, c.emptied ? "" : c.initial_content);
            EXPECT_EQ(clipboard.closes, clipboard.opens);
            EXPECT_EQ(clipboard.opens, c.fail_at == Step::open ? 0 : 1);
            EXPECT_FALSE(clipboard.locked);
        }
    }
}

// The text is everything before the first 0 unit, and it is colored as a file
// holding it is: with the run's scheme and switches. Rich output hands the
// HTML and the source text it came from.
TEST(ClipboardModeTest, PutsTheHtmlOfTheTextBeforeTheFirstZero) {
    tessor::ColorScheme scheme = tessor::default_scheme();
    std::string ignored;
    ASSERT_TRUE(tessor::load_color_scheme("keyword = fg(1, 2, 3), b\n", scheme, ignored));
    tessor::Options options;
    options.no_site_link = true;
    options.html_quote_attribute = true;

    struct Case {
        const char* name;
        std::u16string block;
        std::u16string text;
    };
    const Case cases[] = {
        {"text as it is", source, source},
        {"text beyond the basic plane", u"auto s = \"\U0001F3A8\";", u"auto s = \"\U0001F3A8\";"},
        {"terminating 0 and what follows it", std::u16string(u"int a;\0garbage", 14), u"int a;"},
        {"0 inside the text", std::u16string(u"char c;\0int b;\0", 15), u"char c;"},
        {"empty text", u"", u""},
        {"only a terminating 0", std::u16string(1, u'\0'), u""},
        {"0 first", std::u16string(u"\0int b;", 7), u""},
    };
    for (const ClipboardOutput output : {ClipboardOutput::text, ClipboardOutput::html}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (output == ClipboardOutput::html ? ", as html" : ", as text"));
            ClipboardDouble clipboard;
            clipboard.content = "text:";
            clipboard.block = c.block;
            const ModeRun run = run_mode(clipboard, output, scheme, options);
            EXPECT_TRUE(run.ok);
            EXPECT_EQ(run.out, "");
            const std::string html = tessor::colorize_html(c.text, scheme, options);
            EXPECT_EQ(clipboard.content, (output == ClipboardOutput::html ? "rich:" : "html:") + html);
            EXPECT_EQ(clipboard.source_given, output == ClipboardOutput::html ? c.text : u"");
            EXPECT_EQ(clipboard.opens, 1);
            EXPECT_EQ(clipboard.closes, 1);
            EXPECT_FALSE(clipboard.locked);
        }
    }
}

// Running out of memory at any step travels on to the entry point; on its way
// the text is unlocked and the clipboard closed, once. The coloring runs on
// the private copy, with the clipboard's text already unlocked.
TEST(ClipboardModeTest, AnExceptionStillUnlocksAndClosesTheClipboard) {
    struct Case {
        const char* name;
        Step throw_at;
        bool emptied;
    };
    const Case cases[] = {
        {"while reading the text", Step::lock, false},
        {"while coloring", Step::coloring, false},
        {"while emptying", Step::empty, false},
        {"while putting the output", Step::put, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardDouble clipboard;
        clipboard.content = source_text;
        clipboard.block = source;
        clipboard.fail_at = c.throw_at;
        clipboard.throw_instead = true;
        std::optional<bool> locked_while_coloring;
        testing::internal::CaptureStdout();
        EXPECT_THROW(colorize_clipboard(clipboard, ClipboardOutput::text,
                                        [&](const Text16& text, ByteBuffer& html) {
                                            locked_while_coloring = clipboard.locked;
                                            if (c.throw_at == Step::coloring) throw std::bad_alloc();
                                            html = tessor::colorize_html(
                                                std::u16string_view(text.data(), text.size()),
                                                tessor::default_scheme());
                                        }),
                     std::bad_alloc);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(clipboard.opens, 1);
        EXPECT_EQ(clipboard.closes, 1);
        EXPECT_FALSE(clipboard.locked);
        if (locked_while_coloring) {
            EXPECT_FALSE(*locked_while_coloring);
        }
        EXPECT_EQ(clipboard.content, c.emptied ? "" : source_text);
    }
}

}  // namespace
