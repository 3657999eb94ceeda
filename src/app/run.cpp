// The command line: options, file names, the banner, one mode, the exit
// status, and the one place where exceptions are caught.
#include "app/run.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/clipboard_mode.h"
#include "app/color_file.h"
#include "app/file_mode.h"
#include "app/options.h"
#include "app/usage.h"
#include "html/site_link.h"
#include "io/report.h"

namespace {

// The version is the project's, given by the build.
#ifndef TESSOR_VERSION
#error "TESSOR_VERSION is set by the build from the project's version"
#endif

// Followed by the developer page and a line end.
constexpr const char* version_banner = "Tessor C++ Davavaraz " TESSOR_VERSION " (c) the TessorDavavaraz developers, ";

/// The rest of `arg` after `prefix`, or null when `arg` does not start with it.
const char* after_prefix(const char* arg, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return std::strncmp(arg, prefix, n) == 0 ? arg + n : nullptr;
}

/// Everything inside the exception guard: scheme, arguments, mode.
int run(int argc, char** argv) {
    RunOptions options;
    set_default_scheme(options.scheme);
    if (const std::optional<int> status = read_arguments(argc, argv, options)) return *status;

    if (options.file_count > 0 && options.use_clipboard) {
        report_error("specified both filenames and --use_clipboard");
        return -1;
    }
    if (options.rich_clipboard && !options.use_clipboard) {
        report_error("--rich_clipboard needs --use_clipboard");
        return -1;
    }
    if (!options.no_logo) std::printf("%s%s\n", version_banner, site_link_url);
    // The result may go to standard output itself (/dev/stdout), written
    // around this buffer: what was printed so far must come out first.
    std::fflush(stdout);
    if (options.file_count == 0 && !options.use_clipboard) return print_usage();
    if (options.file_count == 0) {
        const ClipboardOutput output = options.rich_clipboard ? ClipboardOutput::html : ClipboardOutput::text;
        return colorize_clipboard(options.scheme, options.engine, output) ? 0 : -1;
    }

    const char* output = options.file_count == 2 ? options.file_names[1] : "out.html";
    return colorize_file(options.file_names[0], output, options.scheme, options.engine) ? 0 : -1;
}

}  // namespace

std::optional<int> read_arguments(int argc, char** argv, RunOptions& options) {
    // Options may stand anywhere; each argument is tested against the options
    // in this order, and the first that matches decides. Switches match only
    // whole and case-sensitively. A scheme file is loaded the moment it is
    // met, so a later bad argument is reported after it was read.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* scheme_path = nullptr;
        if (std::strcmp(arg, "--no_logo") == 0) {
            options.no_logo = true;
        } else if (std::strcmp(arg, "--use_clipboard") == 0) {
            options.use_clipboard = true;
        } else if (std::strcmp(arg, "--html_no_spans_eol") == 0) {
            options.engine.html_no_spans_eol = true;
        } else if (std::strcmp(arg, "--html_quote_attribute") == 0) {
            options.engine.html_quote_attribute = true;
        } else if (std::strcmp(arg, "--no_site_link") == 0) {
            options.engine.no_site_link = true;
        } else if (std::strcmp(arg, "--rich_clipboard") == 0) {
            options.rich_clipboard = true;
        } else if ((scheme_path = after_prefix(arg, "--color_file:")) != nullptr ||
                   (scheme_path = after_prefix(arg, "--colors_file:")) != nullptr) {
            if (!load_color_scheme(scheme_path, options.scheme)) {
                std::printf("can't load options from '%s'\n", scheme_path);
                return 1;
            }
        } else if (options.file_count == 2) {
            // Checked before the leading '-': a third name is too many
            // whatever it looks like.
            report_error("more than two file specified");
            return print_usage();
        } else if (arg[0] == '-') {
            std::printf("error, unrecognized option \"%s\"\n", arg);
            return print_usage();
        } else {
            options.file_names[options.file_count++] = arg;
        }
    }
    return std::nullopt;
}

int run_tool(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const SchemeFileExit& e) {
        // A color-scheme file error that ends the run; the loader has
        // printed its message, and nothing follows it.
        return e.status;
    } catch (...) {
        // Memory exhaustion or a container length error while texts, spans or
        // the output grow; whatever was held has been released on the way.
        std::printf("unhandled exception :(\n");
        return -1;
    }
}
