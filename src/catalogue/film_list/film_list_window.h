#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/listing/catalogue_state.h"
#include "catalogue/listing/catalogue_view.h"

namespace listing { class CatalogueController; }
namespace pick_list { class PickList; }
namespace regex { class RegexObject; }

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
// of the picked film. Its handlers live in CatalogueController; the window lays out the units,
// forwards their events and shows what the controller asks for. Every handler is queued, so a
// window closed while one of them downloads is never touched again by it.
class FilmListWindow : public QDialog, private listing::CatalogueView {
    Q_OBJECT
public:
    FilmListWindow(listing::CatalogueState& state, regex::RegexObject& listingRegex, regex::RegexObject& filmPageRegex,
                   FilmListHost host, QWidget* parent = nullptr);
    ~FilmListWindow() override;

private:
    void createUnits();
    void connectUnits();
    void startSearchTool();
    void handOverAddress(int row);
    void beginLoading();
    void endLoading();

    // CatalogueView
    std::string fetchPage(const std::string& url) override;
    void clearFilms() override;
    void appendFilms(const std::vector<listing::FilmRecord>& films) override;
    std::string firstFilmRemark() const override;
    int currentFilmRow() const override;
    void setPageCount(int count) override;
    std::string pageNumberText() const override;
    std::string modeField() const override;
    void setModeField(const std::string& mode) override;
    void setPreviousEnabled(bool enabled) override;
    std::string searchText() const override;
    void clearAddresses() override;
    void appendAddresses(const std::vector<std::string>& addresses) override;

    FilmListHost m_host;
    QComboBox* m_pageNumbers = nullptr;  // 组合框1
    PageNumberModel* m_pageModel = nullptr;
    QPushButton* m_jump = nullptr;        // 跳转
    QPushButton* m_previous = nullptr;    // 上一页
    QPushButton* m_next = nullptr;        // 下一页
    QLineEdit* m_keyword = nullptr;       // 编辑框2
    QPushButton* m_search = nullptr;      // 搜索
    QPushButton* m_searchTool = nullptr;  // 和谐搜索
    pick_list::PickList* m_films = nullptr;          // 超级列表框1
    pick_list::PickList* m_addresses = nullptr;      // 超级列表框2
    QLineEdit* m_mode = nullptr;          // 编辑框3
    QProgressBar* m_loading = nullptr;
    int m_loadingDepth = 0;
    std::string m_firstFilmRemark;  // as captured; the cells show it decoded
    std::unique_ptr<listing::CatalogueController> m_controller;
};

}  // namespace film_list
