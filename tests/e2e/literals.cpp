/* Literals: prefixes, escapes, universal names, trigraphs, others. */
const char* s = "tab\t\x41\101\q\"";
wchar_t w = L'\'';
auto u = u"\u00e9\U0001F600";
char c = '??/n';
??=define ODD ??<??>
"never closed
@`é
