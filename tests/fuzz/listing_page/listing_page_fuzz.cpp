// The catalogue's readers over whole pages: the category and search listings, the pager line and a
// film page's play addresses.
#include "catalogue/listing/catalogue_texts.h"
#include "catalogue/listing/listing_parser.h"
#include "fuzz/support/fuzz_check.h"
#include "page/regex/regex_object.h"

namespace {

const std::string kBase = "http://catalogue.test";

int matchesOf(const std::string& pattern, const std::string& page) {
    regex::RegexObject fresh;
    fresh.execute(pattern, page);
    return fresh.matchCount();
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void checkRows(const std::vector<listing::FilmRecord>& films, const std::string& pattern,
               const std::string& page, const std::string& remark) {
    // One row per match of the listing pattern, numbered from 1, each a film page on the catalogue.
    FUZZ_CHECK(static_cast<int>(films.size()) == matchesOf(pattern, page));
    for (size_t i = 0; i < films.size(); ++i) {
        FUZZ_CHECK(films[i].number == std::to_string(i + 1));
        FUZZ_CHECK(films[i].address.starts_with(kBase));
        FUZZ_CHECK(films[i].remark == remark);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(fuzz::bytesOf(data, size));
    regex::RegexObject regex;  // one object for every reader, as the window keeps one

    checkRows(listing::parseCategoryListing(kBase, regex, page), listing::categoryPattern(), page, "");
    checkRows(listing::parseSearchListing(kBase, regex, page), listing::searchPattern(), page,
              listing::searchMarker());

    // The pager: no count on a page without the pager line (the list holds the count's
    // bounds, so any number it claims is fine), and only the pager match is left to read.
    const int pages = listing::readPageCount(regex, page);
    FUZZ_CHECK(pages == 0 || matchesOf(listing::pagerPattern(), page) > 0);
    FUZZ_CHECK(regex.matchCount() == matchesOf(listing::pagerPattern(), page));

    // A film's addresses: none empty, none still holding the "###" they were cut at, and no more
    // than the three blocks and their cuts make.
    const auto addresses = listing::readFilmAddresses(regex, page);
    FUZZ_CHECK(addresses.size() <= 3 + count(page, "###"));
    for (const std::string& address : addresses) {
        FUZZ_CHECK(!address.empty());
        FUZZ_CHECK(address.find("###") == std::string::npos);
    }
    FUZZ_CHECK(addresses.empty() || matchesOf(listing::filmPagePattern(), page) > 0);
    return 0;
}
