// The floor for this project's whole-process benchmarks (bench/compare.sh): the
// least work that any tool writing this kind of HTML must do. It reads a file
// whole, writes every byte with '&', '<', '>' escaped, LF as CR LF and bytes of
// 128 or more as "&#N;", into one buffer, and writes that buffer to a file. No
// lexing, no styles, no tags.
//
// Build: g++ -O2 -o floor_escaper floor_escaper.cpp
// Use:   floor_escaper INPUT OUTPUT
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_escaper INPUT OUTPUT\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<unsigned char> in(n > 0 ? n : 0);
    if (n > 0 && std::fread(in.data(), 1, in.size(), f) != in.size()) return 1;
    std::fclose(f);

    std::string out;
    out.reserve(in.size() * 2 + 100);
    for (unsigned char ch : in) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': out += "\r\n"; break;
        default:
            if (ch >= 128) {
                char ref[16];
                out.append(ref, std::snprintf(ref, sizeof ref, "&#%u;", ch));
            } else {
                out += static_cast<char>(ch);
            }
        }
    }

    std::FILE* o = std::fopen(argv[2], "wb");
    if (!o) return 1;
    bool ok = std::fwrite(out.data(), 1, out.size(), o) == out.size();
    return (std::fclose(o) == 0 && ok) ? 0 : 1;
}
