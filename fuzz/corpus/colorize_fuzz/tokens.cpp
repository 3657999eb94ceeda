#include <vector>
#define STR(x) #x /* a comment */
??=define TRI ??/
  1
int main() {
	auto s = u8"caf\u00E9\n\x41"; char c = L'\'';
	long n = 0x1Fu + 0b101 + 1.5e-3f + 0777ULL + .5L;
	return s[0] <: 0 :> ? n : -n; // done
}
