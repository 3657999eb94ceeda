// Spans as a short readable string, "punct[0,1) directive[1,8)", so that a
// test compares what was recorded with one string per case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer/token.h"

namespace span_string {

/// The names a scheme file uses for the types; 9 and 10 have none there.
inline const char* type_name(std::int32_t type) {
    static const char* const names[] = {
        "punct",     "keyword", "id",          "directive", "number",      "char_lit", "string_lit",
        "other",     "header_name", "newline", "t10",       "comment",     "trigraph", "esq_seq",
        "bslash_ln", "ucn",     "num_suffix",  "num_prefix", "num_exponent"};
    return type >= 0 && type < token_type_count ? names[type] : "bad";
}

/// Each span as type[begin,end), in array order, separated by blanks.
inline std::string serialize(const SpanList& spans) {
    std::string s;
    for (const TokenSpan& t : spans) {
        if (!s.empty()) s += ' ';
        s += type_name(t.type);
        s += '[';
        s += std::to_string(t.begin);
        s += ',';
        s += std::to_string(t.end);
        s += ')';
    }
    return s;
}

}  // namespace span_string
