#include "catalogue/listing/catalogue_controller.h"

#include "catalogue/listing/catalogue_addresses.h"
#include "catalogue/listing/catalogue_state.h"
#include "catalogue/listing/catalogue_texts.h"
#include "catalogue/listing/catalogue_view.h"
#include "catalogue/listing/listing_parser.h"
#include "catalogue/listing/page_number.h"
#include "page/regex/regex_object.h"
#include "web/encoding.h"
#include "web/fetch_hooks.h"

using regex::RegexObject;

using namespace listing;

CatalogueController::CatalogueController(CatalogueState& state, RegexObject& listingRegex,
                                         RegexObject& filmPageRegex, CatalogueView& view)
    : m_state(state), m_listingRegex(listingRegex), m_filmPageRegex(filmPageRegex), m_view(view) {}

CatalogueController::~CatalogueController() {
    *m_alive = false;
}

std::optional<std::string> CatalogueController::fetch(const std::string& url) {
    // Only locals are touched once the download returns: this object may be gone by then.
    const std::shared_ptr<bool> alive = m_alive;
    CatalogueView& view = m_view;
    std::string text = view.fetchPage(url);
    if (!*alive) return std::nullopt;
    return text;
}

std::optional<std::string> CatalogueController::escapeKeyword(const std::string& keyword) {
    const std::shared_ptr<bool> alive = m_alive;
    std::string escaped = web::UrlEscapeGbk(keyword, false);
    if (!*alive) return std::nullopt;
    return escaped;
}

void CatalogueController::ShowStartListing() {
    auto page = fetch(StartListingAddress(m_state.catalogueBase));
    if (!page) return;
    m_state.listingText = std::move(*page);
    FillCategoryListing();
}

void CatalogueController::SelectCategory(const CategoryEntry& entry) {
    m_view.clearFilms();
    m_state.currentPage = 1;
    auto page = fetch(CategoryPageAddress(m_state.catalogueBase, entry.id, 1));
    if (!page) return;
    m_state.listingText = std::move(*page);
    ShowPageNumbers();
    FillCategoryListing();
}

void CatalogueController::ShowPageNumbers() {
    m_view.setPageCount(ReadPageCount(m_listingRegex, m_state.listingText));
}

void CatalogueController::LoadCurrentPage() {
    const std::string mode = m_view.modeField();
    const int page = m_state.currentPage;
    if (mode.empty()) {
        // The category is recognised from the type of the first film last parsed.
        const int id = FindCategoryId(m_listingRegex.subMatch(1, 12));
        if (id != 0 && page >= 1) {
            m_view.setPreviousEnabled(page > 1);
            auto text = fetch(CategoryPageAddress(m_state.catalogueBase, id, page));
            if (!text) return;
            m_state.listingText = std::move(*text);
        }
        FillCategoryListing();
    } else if (mode == SearchMarker()) {
        if (page >= 1) {
            m_view.setPreviousEnabled(page > 1);
            auto text = fetch(SearchPageAddress(m_state.catalogueBase, page, m_state.searchKeyword));
            if (!text) return;
            m_state.listingText = std::move(*text);
        }
        FillSearchListing(m_state.listingText);
    }
}

void CatalogueController::changePage(int step) {
    m_view.clearFilms();
    m_state.currentPage = StepPage(m_state.currentPage, step);
    LoadCurrentPage();
}

void CatalogueController::PreviousPage() {
    changePage(-1);
}

void CatalogueController::NextPage() {
    changePage(+1);
}

void CatalogueController::Jump() {
    m_view.clearFilms();
    m_state.currentPage = PageNumberFromText(m_view.pageNumberText());
    LoadCurrentPage();
}

void CatalogueController::FillCategoryListing() {
    const std::vector<FilmRecord> films =
        ParseCategoryListing(m_state.catalogueBase, m_listingRegex, m_state.listingText);
    web::logLine(web::LogArea::catalogue, "category page " + std::to_string(m_state.currentPage) + ": " +
                                         std::to_string(films.size()) + " films");
    m_view.appendFilms(films);
    m_view.setModeField(m_view.firstFilmRemark());
}

void CatalogueController::FillSearchListing(const std::string& page) {
    const std::vector<FilmRecord> films = ParseSearchListing(m_state.catalogueBase, m_listingRegex, page);
    web::logLine(web::LogArea::catalogue, "search page: " + std::to_string(films.size()) + " films");
    m_view.appendFilms(films);
}

void CatalogueController::StartSearch() {
    m_view.clearFilms();
    auto keyword = escapeKeyword(m_view.searchText());
    if (!keyword) return;
    m_state.searchKeyword = std::move(*keyword);
    auto page = fetch(FirstSearchAddress(m_state.catalogueBase, m_state.searchKeyword));
    if (!page) return;
    FillSearchListing(*page);
    m_view.setModeField(m_view.firstFilmRemark());
    m_view.setPageCount(ReadPageCount(m_listingRegex, *page));
    m_state.currentPage = 1;
    m_view.clearFilms();
    // A search that found nothing holds an empty listing: showing the listing from before
    // the search, as paging back into it would, looks like search results.
    if (m_view.modeField().empty()) m_state.listingText.clear();
    LoadCurrentPage();
}

void CatalogueController::ShowFilmAddresses() {
    m_view.clearAddresses();
    const int row = m_view.currentFilmRow();
    const std::string link = m_listingRegex.subMatch(row + 1, 1);
    auto page = fetch(SiteAddress(m_state.catalogueBase, link));
    if (!page) return;
    m_state.filmPageText = std::move(*page);
    const std::vector<std::string> addresses = ReadFilmAddresses(m_filmPageRegex, m_state.filmPageText);
    web::logLine(web::LogArea::catalogue, "film page: " + std::to_string(addresses.size()) + " play addresses");
    m_view.appendAddresses(addresses);
}
