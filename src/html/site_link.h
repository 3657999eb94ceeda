// The developer page that the row under the highlighted text links to.
#pragma once

inline constexpr char site_link_url[] = "https://tessordavavaraz.org/TessorDavavaraz";
