#pragma once
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/listing/catalogue_controller.h"
#include "catalogue/listing/catalogue_state.h"
#include "catalogue/listing/catalogue_view.h"
#include "web/lifeline.h"
#include "web/pending.h"

namespace pick_list {
class PickList;
}
namespace regex {
class RegexObject;
}

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace film_list {

class PageNumberModel;

// What the film list window asks of the main window.
struct FilmListHost {
    std::function<void()> switchClipboardWatchOn;  // caption of 监控 becomes "监控开"
    std::function<void()> unpinMainWindow;         // always-on-top off (和谐搜索)
    std::function<void()> parkSideBrowser;         // side browser to the maker's cloud page, hidden
};

// The film list window: category labels, paging, search, the film list and the play addresses
// of the picked film. Its logic lives in CatalogueController; the window lays out the units,
// forwards their events, fetches the pages the controller asks for and shows what it says.
//
// The last request asked is what it shows: a listing request aborts the fetch of the one before,
// a film pick the fetch of the pick before, and arrowing through the films fetches only the film
// the selection rests on. Closing or destroying the window ends its fetches at once; nothing is
// shown or asked after that. Open it with show() or open(); it may be destroyed on close.
class FilmListWindow : public QDialog, private listing::CatalogueView {
    Q_OBJECT
public:
    FilmListWindow(listing::CatalogueState& state, regex::RegexObject& listingRegex,
                   regex::RegexObject& filmPageRegex, FilmListHost host, QWidget* parent = nullptr);
    ~FilmListWindow() override;

    // Closing ends every wait of the window.
    void done(int result) override;

private:
    void createUnits();
    void connectUnits();
    void startSearchTool();
    void handOverAddress(int row);
    void beginLoading();
    void endLoading();
    // Fetches the pages a listing request needs, and hands each to the controller.
    QCoro::Task<> runListing(listing::PageRequest request);
    void filmPicked();
    void fetchPickedFilm();
    QCoro::Task<> runFilmPick(listing::PageRequest request);

    // CatalogueView
    void clearFilms() override;
    void showFilms(const std::vector<listing::FilmRecord>& films) override;
    void setPageCount(int count) override;
    std::string pageNumberText() const override;
    void setModeField(const std::string& mode) override;
    void setPreviousEnabled(bool enabled) override;
    std::string searchText() const override;
    void clearAddresses() override;
    void showAddresses(const std::vector<std::string>& addresses) override;

    FilmListHost m_host;
    web::Lifeline m_lifeline;
    QComboBox* m_pageNumbers = nullptr;  // 组合框1
    PageNumberModel* m_pageModel = nullptr;
    QPushButton* m_jump = nullptr;               // 跳转
    QPushButton* m_previous = nullptr;           // 上一页
    QPushButton* m_next = nullptr;               // 下一页
    QLineEdit* m_keyword = nullptr;              // 编辑框2
    QPushButton* m_search = nullptr;             // 搜索
    QPushButton* m_searchTool = nullptr;         // 和谐搜索
    pick_list::PickList* m_films = nullptr;      // 超级列表框1
    pick_list::PickList* m_addresses = nullptr;  // 超级列表框2
    QLineEdit* m_mode = nullptr;                 // 编辑框3
    QProgressBar* m_loading = nullptr;
    int m_loadingDepth = 0;
    QTimer m_pickSettle;  // a film is fetched once the selection has rested on it
    bool m_closed = false;
    std::unique_ptr<listing::CatalogueController> m_controller;
    // Replacing one aborts its fetch; so does destroying the window.
    web::AbortHandle m_listingFetch;
    web::AbortHandle m_filmFetch;
};

}  // namespace film_list
