// The developer page: the row under the highlighted text links to it, and the
// version banner names it.
#pragma once

inline constexpr char site_link_url[] = "https://tessordavavaraz.org/TessorDavavaraz";
