// Directives: both header-name forms, a spliced macro, a lone '#'.
#include <vector>
#  include "local.h" /* after the name */
#define TWICE(x) ((x) + \
                  (x))
#if defined(TWICE) && !0
#
#endif
int main() { return TWICE(1); }
