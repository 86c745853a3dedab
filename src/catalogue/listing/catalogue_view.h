#pragma once
#include <string>
#include <vector>

#include "catalogue/listing/film_record.h"

namespace listing {

// What the catalogue logic shows in the film list window, and the two texts it reads there. The
// window implements it with its controls; tests implement it with plain values.
class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    // The film list (超级列表框1): emptied, or showing exactly these rows.
    virtual void clearFilms() = 0;
    virtual void showFilms(const std::vector<FilmRecord>& films) = 0;

    // The page-number list (组合框1): items "1" to count; none when count is below 1.
    virtual void setPageCount(int count) = 0;
    virtual std::string pageNumberText() const = 0;  // the chosen item or what the user typed

    // The hidden mode field (编辑框3): "" = category listing, "搜索" = search listing.
    virtual void setModeField(const std::string& mode) = 0;

    virtual void setPreviousEnabled(bool enabled) = 0;  // 上一页

    virtual std::string searchText() const = 0;  // the keyword box (编辑框2)

    // The address list (超级列表框2): emptied, or showing exactly these addresses.
    virtual void clearAddresses() = 0;
    virtual void showAddresses(const std::vector<std::string>& addresses) = 0;
};

}  // namespace listing
