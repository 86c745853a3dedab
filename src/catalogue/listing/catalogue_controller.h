#pragma once
#include <string>
#include <vector>

#include "catalogue/listing/category_table.h"
#include "catalogue/listing/film_record.h"

namespace regex {
class RegexObject;
}

namespace listing {

class CatalogueView;
struct CatalogueState;

// A page a request needs fetched, and the ticket its answer goes back with. Ticket 0: nothing
// to fetch, the request is complete.
struct PageRequest {
    int ticket = 0;
    std::string url;
};

// The film list window's logic without any widget or wait: categories, paging, search and a
// film's play addresses. Each request returns the page it needs; the window fetches it and hands
// the answer back with its ticket. The last request asked is the one shown: a listing request
// supersedes the listing request before it and a film pick the pick before it, and the answer to
// a superseded ticket changes nothing.
//
// The controller keeps the listing shown as rows (each with its film page's address) and its own
// category, page and mode; the regex objects are only tools it runs.
class CatalogueController {
public:
    CatalogueController(CatalogueState& state, regex::RegexObject& listingRegex,
                        regex::RegexObject& filmPageRegex, CatalogueView& view);
    CatalogueController(const CatalogueController&) = delete;
    CatalogueController& operator=(const CatalogueController&) = delete;

    // The start listing of a new opening; the page counter keeps its value.
    PageRequest showStartListing();
    PageRequest SelectCategory(const CategoryEntry& entry);
    PageRequest previousPage();
    PageRequest nextPage();
    PageRequest jump();
    PageRequest StartSearch();
    // The page fetched for a listing ticket ("" when it failed); gives the next page the request
    // needs, if any.
    PageRequest listingPageArrived(int ticket, const std::string& page);

    // The film whose row holds this page address: its play addresses are listed once it arrives.
    PageRequest pickFilm(const std::string& filmPageAddress);
    // The selection left the film: its addresses go, and an answer still on its way is ignored.
    void forgetFilm();
    void filmPageArrived(int ticket, const std::string& page);

    const std::vector<FilmRecord>& films() const { return m_films; }

private:
    enum class Awaiting { nothing, startListing, category, categoryPage, firstSearch, searchPage };

    PageRequest ask(Awaiting what, std::string url);
    PageRequest changePage(int page);
    PageRequest loadCurrentPage();
    void fillCategoryListing();
    void fillSearchListing();

    CatalogueState& m_state;
    regex::RegexObject& m_listingRegex;
    regex::RegexObject& m_filmPageRegex;
    CatalogueView& m_view;

    std::vector<FilmRecord> m_films;  // the listing shown
    int m_category = 0;               // catalogue id of the listing; 0 when none is known
    std::string m_mode;               // "" = category listing, "搜索" = search listing
    int m_listingTicket = 0;
    Awaiting m_awaiting = Awaiting::nothing;
    int m_filmTicket = 0;
};

}  // namespace listing
