// Tokens that the browser check looks at, a few of each kind on one line.
#include <stdio.h>
??=define LIMIT 0x1FUL
/* A comment with non-ASCII letters: déjà vu. */
static const char *escapes = "tab\t, acute \u00e9, smile \U0001F600";
int naïve	= 6.02e23;
	const char *smile = "😀	after a tab";
const char *bell = "ringthe bell";
const char *joined = "first half \
second half";
