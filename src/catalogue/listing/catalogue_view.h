#pragma once
#include <string>
#include <vector>

#include "catalogue/listing/film_record.h"

namespace listing {

// What the catalogue logic needs from the film list window. The window implements it with its
// controls; tests implement it with plain values.
class CatalogueView {
public:
    virtual ~CatalogueView() = default;

    // Downloads a page as GBK text; "" on any failure. Window events run during the download,
    // so other handlers may run meanwhile and the window may even be gone when it returns.
    virtual std::string fetchPage(const std::string& url) = 0;

    // The film list (超级列表框1).
    virtual void clearFilms() = 0;
    virtual void appendFilms(const std::vector<FilmRecord>& films) = 0;
    virtual std::string firstFilmRemark() const = 0;  // 备注 of row 0; "" when the list is empty
    virtual int currentFilmRow() const = 0;           // from 0; -1 when no row is current

    // The page-number list (组合框1): items "1" to count; none when count is below 1.
    virtual void setPageCount(int count) = 0;
    virtual std::string pageNumberText() const = 0;  // the chosen item or what the user typed

    // The hidden mode field (编辑框3): "" = category listing, "搜索" = search listing.
    virtual std::string modeField() const = 0;
    virtual void setModeField(const std::string& mode) = 0;

    virtual void setPreviousEnabled(bool enabled) = 0;  // 上一页

    virtual std::string searchText() const = 0;  // the keyword box (编辑框2)

    // The address list (超级列表框2).
    virtual void clearAddresses() = 0;
    virtual void appendAddresses(const std::vector<std::string>& addresses) = 0;
};

}  // namespace listing
