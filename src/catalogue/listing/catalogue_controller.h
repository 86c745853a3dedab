#pragma once
#include <memory>
#include <optional>
#include <string>

#include "catalogue/listing/category_table.h"

namespace regex { class RegexObject; }

namespace listing {

class CatalogueView;
struct CatalogueState;

// The handlers of the film list window without any widget: categories, paging, search and a
// film's play addresses. The window owns one and forwards its events to it.
//
// Each download lets window events run, so handlers nest, and the window (and with it this
// controller) may be destroyed while one of them waits for a page. After every download the
// handlers check that they still exist and otherwise end at once without touching anything.
class CatalogueController {
public:
    CatalogueController(CatalogueState& state, regex::RegexObject& listingRegex, regex::RegexObject& filmPageRegex,
                        CatalogueView& view);
    ~CatalogueController();
    CatalogueController(const CatalogueController&) = delete;
    CatalogueController& operator=(const CatalogueController&) = delete;

    // The start listing of a new opening; the page counter keeps its value.
    void ShowStartListing();
    void SelectCategory(const CategoryEntry& entry);
    void PreviousPage();
    void NextPage();
    void Jump();
    void StartSearch();
    // Fetches the current film's page and lists its play addresses.
    void ShowFilmAddresses();

    // The steps the handlers are made of.
    void ShowPageNumbers();
    void LoadCurrentPage();
    void FillCategoryListing();
    void FillSearchListing(const std::string& page);

private:
    // Empty when the controller was destroyed during the download.
    std::optional<std::string> fetch(const std::string& url);
    std::optional<std::string> escapeKeyword(const std::string& keyword);
    void changePage(int step);

    CatalogueState& m_state;
    regex::RegexObject& m_listingRegex;
    regex::RegexObject& m_filmPageRegex;
    CatalogueView& m_view;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace listing
