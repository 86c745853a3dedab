/*
 * Turns regex matches into FilmRecord rows and film pages into play address lists. Every function
 * first runs execute on the shared RegexObject, which replaces the match it held before, so
 * results must be read before the next call.
 */
#include "catalogue/listing/listing_parser.h"

#include "catalogue/listing/catalogue_texts.h"
#include "catalogue/listing/page_number.h"
#include "page/regex/regex_object.h"

using regex::RegexObject;

namespace listing {

// Any index outside 0 to 7, negative ones included, returns remark.
const std::string& FilmRecord::column(int index) const {
    switch (index) {
        case 0:
            return address;
        case 1:
            return number;
        case 2:
            return title;
        case 3:
            return starring;
        case 4:
            return type;
        case 5:
            return region;
        case 6:
            return released;
        case 7:
            return updated;
        default:
            return remark;
    }
}

std::vector<FilmRecord> parseListing(const std::string& base, RegexObject& regex, const std::string& pattern,
                                     const std::string& page, const std::string& remark) {
    regex.execute(pattern, page);
    const int count = regex.matchCount();
    std::vector<FilmRecord> films;
    films.reserve(static_cast<size_t>(count));
    // Matches are numbered from 1, so the loop runs from 1 to count inclusive, and i doubles as
    // the row number.
    for (int i = 1; i <= count; ++i) {
        FilmRecord film;
        film.address = base + regex.subMatch(i, 1);
        film.number = std::to_string(i);
        film.title = regex.subMatch(i, 3);
        film.starring = regex.subMatch(i, 9);
        // Group numbers follow the pattern's capture order; released takes group 7, the text
        // inside <em> after the title.
        film.type = regex.subMatch(i, 12);
        film.region = regex.subMatch(i, 11);
        film.released = regex.subMatch(i, 7);
        film.updated = regex.subMatch(i, 13);
        film.remark = remark;
        films.push_back(std::move(film));
    }
    return films;
}

std::vector<FilmRecord> parseCategoryListing(const std::string& base, RegexObject& regex,
                                             const std::string& page) {
    return parseListing(base, regex, categoryPattern(), page, std::string());
}

std::vector<FilmRecord> parseSearchListing(const std::string& base, RegexObject& regex,
                                           const std::string& page) {
    return parseListing(base, regex, searchPattern(), page, searchMarker());
}

int readPageCount(RegexObject& regex, const std::string& page) {
    regex.execute(pagerPattern(), page);
    // Example: a pager reading "页次:1/27页" gives 27; a page with no pager gives 0.
    return pageNumberFromText(regex.subMatch(1, 1));
}

std::vector<std::string> readFilmAddresses(RegexObject& regex, const std::string& filmPage) {
    regex.execute(filmPagePattern(), filmPage);
    // Blocks that do not exist read as empty text; joining and cutting alike at "###" gives
    // the addresses of block 1, then block 2, then block 3.
    const std::string joined =
        regex.subMatch(1, 1) + "###" + regex.subMatch(2, 1) + "###" + regex.subMatch(3, 1);
    std::vector<std::string> addresses;
    size_t start = 0;
    while (true) {
        // Example: block 1 "a###b", block 2 empty and block 3 "c" give joined "a###b######c". The
        // pieces are a, b, an empty piece and c; the empty one is skipped, leaving a, b, c.
        const size_t cut = joined.find("###", start);
        const std::string piece =
            joined.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!piece.empty()) addresses.push_back(piece);
        if (cut == std::string::npos) break;
        start = cut + 3;
    }
    return addresses;
}

}  // namespace listing
