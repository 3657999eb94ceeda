// The usage text.
#include "app/usage.h"

#include "io/report.h"

int print_usage() {
    // --html_no_spans_eol and --colors_file: work but are not advertised. The
    // last line shows --no_site_link with a FILENAME it does not take: only
    // the exact "--no_site_link" is accepted.
    report_error(
        "usage:\n"
        "TessorDavavaraz in_file.cpp {out.html}\n"
        "TessorDavavaraz --use_clipboard - to colorize code from and to clipboard\n"
        "   --no_logo - don't print version info to stdout\n"
        "   --html_quote_attribute - quote html attributes in tags\n"
        "   --color_file:FILENAME - replace default color scheme from file FILENAME\n"
        "   --no_site_link:FILENAME - don't insert link to developer page\n"
        "   --rich_clipboard - put html on clipboard as rich text (with --use_clipboard)\n");
    return -1;
}
