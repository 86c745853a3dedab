/*
 * Runs the film list window as a request and answer loop. Each user action updates the listing
 * state and returns a PageRequest. The window hands the fetched page back through
 * listingPageArrived or filmPageArrived with its ticket. Listings and films have separate ticket
 * counters, so an answer counts only when its ticket is the latest of its kind and, for a listing,
 * m_awaiting still names what was asked. Parsed rows reach the view through fillCategoryListing or
 * fillSearchListing, and the category listing also resets the mode and category that later paging
 * uses.
 */
#include "catalogue/listing/catalogue_controller.h"

#include <utility>

#include "catalogue/listing/catalogue_addresses.h"
#include "catalogue/listing/catalogue_state.h"
#include "catalogue/listing/catalogue_texts.h"
#include "catalogue/listing/catalogue_view.h"
#include "catalogue/listing/listing_parser.h"
#include "catalogue/listing/page_number.h"
#include "web/diagnostics_log.h"
#include "web/encoding.h"

namespace listing {

CatalogueController::CatalogueController(CatalogueState& state, regex::RegexObject& listingRegex,
                                         regex::RegexObject& filmPageRegex, CatalogueView& view)
    : m_state(state), m_listingRegex(listingRegex), m_filmPageRegex(filmPageRegex), m_view(view) {}

// Raising the ticket here supersedes any listing request still in flight, because its answer will
// no longer match m_listingTicket.
PageRequest CatalogueController::ask(Awaiting what, std::string url) {
    m_awaiting = what;
    return {++m_listingTicket, std::move(url)};
}

PageRequest CatalogueController::showStartListing() {
    return ask(Awaiting::startListing, startListingAddress(m_state.catalogueBase));
}

PageRequest CatalogueController::SelectCategory(const CategoryEntry& entry) {
    m_view.clearFilms();
    m_films.clear();
    m_state.currentPage = 1;
    m_category = entry.id;
    // Page 1 is fetched as Awaiting::category so that its answer also sets the page count; later
    // pages go as categoryPage and leave the count alone.
    return ask(Awaiting::category, categoryPageAddress(m_state.catalogueBase, entry.id, 1));
}

PageRequest CatalogueController::previousPage() {
    return changePage(stepPage(m_state.currentPage, -1));
}

PageRequest CatalogueController::nextPage() {
    return changePage(stepPage(m_state.currentPage, +1));
}

PageRequest CatalogueController::jump() {
    return changePage(pageNumberFromText(m_view.pageNumberText()));
}

PageRequest CatalogueController::changePage(int page) {
    m_view.clearFilms();
    m_films.clear();
    m_state.currentPage = page;
    return loadCurrentPage();
}

PageRequest CatalogueController::loadCurrentPage() {
    const int page = m_state.currentPage;
    // Outside the pages (0 and below, or a category not known) the listing held is shown again.
    if (m_mode.empty()) {
        // An empty m_mode means a category listing. With no category known or a page below 1,
        // nothing is fetched: raising the ticket drops any pending answer, and the held
        // listingText is parsed and shown again.
        if (m_category == 0 || page < 1) {
            m_awaiting = Awaiting::nothing;
            ++m_listingTicket;
            fillCategoryListing();
            return {};
        }
        // Example: going to page 1 disables the previous-page button; page 2 enables it.
        m_view.setPreviousEnabled(page > 1);
        return ask(Awaiting::categoryPage, categoryPageAddress(m_state.catalogueBase, m_category, page));
    }
    // In search mode only a page below 1 is refused; a page beyond the announced count is still
    // requested.
    if (page < 1) {
        m_awaiting = Awaiting::nothing;
        ++m_listingTicket;
        fillSearchListing();
        return {};
    }
    m_view.setPreviousEnabled(page > 1);
    return ask(Awaiting::searchPage, searchPageAddress(m_state.catalogueBase, page, m_state.searchKeyword));
}

PageRequest CatalogueController::StartSearch() {
    m_view.clearFilms();
    m_films.clear();
    m_category = 0;  // a search listing belongs to no category
    // The keyword is escaped once and kept in the state, so every later search page reuses the
    // same escaped text.
    m_state.searchKeyword = web::UrlEscapeGbk(m_view.searchText(), false);
    return ask(Awaiting::firstSearch, firstSearchAddress(m_state.catalogueBase, m_state.searchKeyword));
}

PageRequest CatalogueController::listingPageArrived(int ticket, const std::string& page) {
    // A stale ticket, or a repeat answer after the request was already handled, is ignored.
    if (ticket != m_listingTicket || m_awaiting == Awaiting::nothing) return {};
    const Awaiting what = std::exchange(m_awaiting, Awaiting::nothing);
    switch (what) {
        case Awaiting::startListing:
        case Awaiting::categoryPage:
            m_state.listingText = page;
            fillCategoryListing();
            return {};
        case Awaiting::category:
            m_state.listingText = page;
            m_view.setPageCount(readPageCount(m_listingRegex, page));
            fillCategoryListing();
            return {};
        case Awaiting::searchPage:
            m_state.listingText = page;
            fillSearchListing();
            return {};
        case Awaiting::firstSearch: {
            // The first answer tells the mode and the number of pages; its films come again as
            // page 1.
            const std::vector<FilmRecord> found =
                parseSearchListing(m_state.catalogueBase, m_listingRegex, page);
            // Example: if the first row's remark is "搜索", search mode is set and loadCurrentPage
            // asks for search page 1, the second fetch the search needs. With no rows the mode is
            // empty. Since StartSearch set m_category to 0, loadCurrentPage then shows the cleared
            // listing, an empty list.
            m_mode = found.empty() ? std::string() : found.front().remark;
            m_view.setModeField(m_mode);
            m_view.setPageCount(readPageCount(m_listingRegex, page));
            m_state.currentPage = 1;
            // A search that found nothing holds an empty listing: showing the listing from before
            // the search, as paging back into it would, looks like search results.
            if (m_mode.empty()) m_state.listingText.clear();
            return loadCurrentPage();
        }
        case Awaiting::nothing:
            break;
    }
    return {};
}

void CatalogueController::fillCategoryListing() {
    m_films = parseCategoryListing(m_state.catalogueBase, m_listingRegex, m_state.listingText);
    web::logLine(web::LogArea::catalogue, "category page " + std::to_string(m_state.currentPage) + ": " +
                                              std::to_string(m_films.size()) + " films");
    m_view.showFilms(m_films);
    // Paging goes on in the category of the first film listed.
    m_mode = m_films.empty() ? std::string() : m_films.front().remark;
    // The category comes from the first film's type label. A type missing from categoryTable gives
    // 0, and paging then shows this listing again instead of fetching.
    m_category = findCategoryId(m_films.empty() ? std::string() : m_films.front().type);
    m_view.setModeField(m_mode);
}

void CatalogueController::fillSearchListing() {
    m_films = parseSearchListing(m_state.catalogueBase, m_listingRegex, m_state.listingText);
    web::logLine(web::LogArea::catalogue, "search page: " + std::to_string(m_films.size()) + " films");
    m_view.showFilms(m_films);
}

PageRequest CatalogueController::pickFilm(const std::string& filmPageAddress) {
    m_view.clearAddresses();
    return {++m_filmTicket, filmPageAddress};
}

void CatalogueController::forgetFilm() {
    m_view.clearAddresses();
    ++m_filmTicket;
}

void CatalogueController::filmPageArrived(int ticket, const std::string& page) {
    // A ticket from an earlier pick, or from a pick undone by forgetFilm, fails this check.
    if (ticket != m_filmTicket) return;
    ++m_filmTicket;  // one answer per pick
    m_state.filmPageText = page;
    const std::vector<std::string> addresses = readFilmAddresses(m_filmPageRegex, page);
    web::logLine(web::LogArea::catalogue,
                 "film page: " + std::to_string(addresses.size()) + " play addresses");
    m_view.showAddresses(addresses);
}

}  // namespace listing
