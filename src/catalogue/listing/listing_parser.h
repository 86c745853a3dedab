#pragma once
#include <string>
#include <vector>

#include "catalogue/listing/film_record.h"

// Takes films out of catalogue pages into rows. The regex object is only the tool that matches:
// everything a caller needs later is in the rows returned.
namespace regex {
class RegexObject;
}

namespace listing {

// Runs pattern over page in regex and makes one row per match, numbered from 1, with the
// catalogue base before each film page path and the given remark.
std::vector<FilmRecord> parseListing(const std::string& base, regex::RegexObject& regex,
                                     const std::string& pattern, const std::string& page,
                                     const std::string& remark);

std::vector<FilmRecord> parseCategoryListing(const std::string& base, regex::RegexObject& regex,
                                             const std::string& page);
std::vector<FilmRecord> parseSearchListing(const std::string& base, regex::RegexObject& regex,
                                           const std::string& page);

// The number of pages a first listing page announces in its pager line; 0 when it has none.
// Leaves only the pager match in regex.
int readPageCount(regex::RegexObject& regex, const std::string& page);

// The play addresses of a film page: the first three address blocks in page order, cut at
// every "###". Empty pieces are left out: there is nothing to play in them.
std::vector<std::string> readFilmAddresses(regex::RegexObject& regex, const std::string& filmPage);

}  // namespace listing
