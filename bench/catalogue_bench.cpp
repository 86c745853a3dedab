// The film catalogue's two costs a user feels: turning a listing page into rows, and the whole
// way from a category click to a filled film list (download from the demo site on loopback).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <cstdlib>

#include "catalogue/film_list/film_list_window.h"
#include "catalogue/listing/catalogue_controller.h"
#include "catalogue/listing/catalogue_state.h"
#include "catalogue/listing/catalogue_view.h"
#include "catalogue/listing/listing_fixtures.h"
#include "demo_site/demo_site.h"
#include "page/regex/regex_object.h"
#include "platform/fetch_loop/fetch_loop.h"
#include "web/page_fetch.h"

using film_list::FilmListHost;
using film_list::FilmListWindow;
using listing::CatalogueController;
using listing::CatalogueState;
using listing::CatalogueView;
using listing::CategoryEntry;
using listing::categoryTable;
using listing::FilmRecord;
using regex::RegexObject;

namespace {

// A window without widgets: the rows are kept, the downloads are real.
class PlainView : public CatalogueView {
public:
    // Rows from the last showFilms call; the benchmarks read only their count, to check that the
    // page was turned into rows.
    std::vector<FilmRecord> films;
    std::string mode;
    void clearFilms() override { films.clear(); }
    void showFilms(const std::vector<FilmRecord>& rows) override { films = rows; }
    // Page count, page number, search text and address calls do nothing or give empty text, so
    // storing rows is all the view costs.
    void setPageCount(int) override {}
    std::string pageNumberText() const override { return {}; }
    void setModeField(const std::string& m) override { mode = m; }
    void setPreviousEnabled(bool) override {}
    std::string searchText() const override { return {}; }
    void clearAddresses() override {}
    void showAddresses(const std::vector<std::string>&) override {}
};

// The page, fetched in the application's loop.
std::string fetchPage(const std::string& url) {
    // await_ready is polled after each batch of Qt events; WaitForMoreEvents lets the thread sleep
    // until an event comes instead of spinning.
    web::PendingPage pending = web::FetchPageText(url);
    while (!pending.await_ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return pending.await_resume();
}

// The static local's initializer runs once, so every benchmark shares one started demo site; a
// failed start aborts the run, since no loopback benchmark could fetch.
demo::DemoSite& site() {
    static demo::DemoSite* instance = [] {
        auto* s = new demo::DemoSite;
        if (!s->start()) std::abort();
        return s;
    }();
    return *instance;
}

// Times only the parse: the listing page is built from fixtures before the loop, so no network is
// involved.
void BM_FillCategoryListing30Films(benchmark::State& state) {
    CatalogueState catalogue;
    catalogue.catalogueBase = "http://127.0.0.1:18081";  // only put before the paths, never fetched
    catalogue.listingText = fixtures::categoryPage(fixtures::films(30, "爱情片", "电影"), 25);
    RegexObject listingRegex, filmPageRegex;
    PlainView view;
    CatalogueController controller(catalogue, listingRegex, filmPageRegex, view);
    const std::string page = catalogue.listingText;
    for (auto _ : state) {
        // Clearing first makes the count checked after the loop come from the last iteration
        // alone.
        view.films.clear();
        // Each iteration issues the start listing request and answers its ticket with the same
        // page text.
        controller.listingPageArrived(controller.showStartListing().ticket, page);
        benchmark::DoNotOptimize(view.films.data());
    }
    // Checked once, outside the timed loop, so a wrong row count marks the result as an error
    // without costing time.
    if (view.films.size() != 30) state.SkipWithError("the page did not give 30 rows");
    // Iterations times page size: for example, 1,000 iterations of a 50,000-byte page report
    // 50,000,000 bytes; items are the 30 rows per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * catalogue.listingText.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 30));
    state.counters["page_bytes"] = static_cast<double>(catalogue.listingText.size());
}
BENCHMARK(BM_FillCategoryListing30Films);

// SelectCategory with a real download, without any widget.
void BM_SelectCategoryLogicLoopback(benchmark::State& state) {
    site();
    CatalogueState catalogue;
    catalogue.catalogueBase = site().catalogueBase();
    RegexObject listingRegex, filmPageRegex;
    PlainView view;
    CatalogueController controller(catalogue, listingRegex, filmPageRegex, view);
    // Entry 2 of the category table, copied once; the check below expects its page to give 20
    // rows.
    const CategoryEntry romance = categoryTable()[2];
    for (auto _ : state) {
        // The request's URL is downloaded over loopback and handed back with that request's own
        // ticket.
        const listing::PageRequest request = controller.SelectCategory(romance);
        controller.listingPageArrived(request.ticket, fetchPage(request.url));
        if (view.films.size() != 20) state.SkipWithError("the category page did not give 20 rows");
    }
}
BENCHMARK(BM_SelectCategoryLogicLoopback)->Unit(benchmark::kMillisecond);

// A left-button press on 爱情片 in the real window until its 20 films are listed.
void BM_CategoryClickToFilledList(benchmark::State& state) {
    site();
    CatalogueState catalogue;
    catalogue.catalogueBase = site().catalogueBase();
    RegexObject listingRegex, filmPageRegex;
    FilmListWindow window(catalogue, listingRegex, filmPageRegex, FilmListHost{});
    window.show();
    // Both widgets are looked up by object name among the window's children.
    auto* films = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("爱情片"));
    while (films->topLevelItemCount() == 0) QCoreApplication::processEvents();  // the start listing
    const QPointF at(5, 5);
    for (auto _ : state) {
        // Emptying the list first means the wait below counts only rows produced by this click.
        films->clear();
        QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press synchronously to the label; the download and the filling of
        // rows then happen in the event loop below.
        QCoreApplication::sendEvent(label, &press);
        while (films->topLevelItemCount() < 20) QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CategoryClickToFilledList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // With no platform chosen and no X display, the offscreen platform lets QApplication start; a
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    fetch_loop::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
