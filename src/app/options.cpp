// The process-wide HTML switches.
#include "app/options.h"

HtmlOptions html_options;
