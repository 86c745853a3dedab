#pragma once
// Cutting a normalised page address ("http://" or "https://" in lower case) into the
// host, path and port the fetch hands to the HTTP layer. Plain text work, no URL grammar.
#include <string>
#include <string_view>

namespace web {

// Host in lower case, without port; every "https://" and "http://" in the text is dropped first.
std::string UrlHost(std::string_view url);

// Everything from the first "/" after the host, query included; "/" when there is none.
std::string UrlPath(std::string_view url);

// Port named after the host of an "http://" address (80 when none); 0 for an "https://" address,
// whose port the fetch takes from the scheme instead.
int UrlPort(std::string_view url);

}  // namespace web
