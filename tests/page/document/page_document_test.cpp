// The page document on a real WebEngine page served from 127.0.0.1.
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

#include <QCoro/QCoroTask>

#include "page/document/page_bridge.h"
#include "page/document/page_document.h"
#include "support/http_server.h"

using document::PageDocument;
using elements::PageElementList;
using elements::SharedElementLists;

namespace {

// Served at both /player.html and /play, so submitting the GET form lands on the same form again,
// and each submit shows up as one request to /play with inputurl in its query. Clicking layer1
// makes the page fetch /layer1.
const char* const kPlayerPage = R"html(<html><head><meta charset="gbk"><title>player</title></head><body>
<form action="/play" method="get">
<input type="text" id="inputurl" name="inputurl">
<input type="submit" id="playsubmit" name="playsubmit" value="play">
</form>
<div id="layer1" onclick="fetch('/layer1')">switch</div>
</body></html>)html";

// The value of one key of a query string, percent-decoded ('+' is a space).
std::string formValue(const std::string& query, const std::string& key) {
    // Walks the &-separated pairs; a pair matches when it begins with the key followed by "=".
    // Escapes become raw bytes, so non-ASCII bytes sent escaped compare equal to the string that
    // was typed. A "%" with fewer than two characters after it is copied as it is. Example: query
    // "a=1&inputurl=x%3Dy+z" with key "inputurl" gives "x=y z".
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (pair.rfind(key + "=", 0) == 0) {
            std::string out;
            for (size_t i = key.size() + 1; i < pair.size(); ++i) {
                if (pair[i] == '+') {
                    out += ' ';
                } else if (pair[i] == '%' && i + 2 < pair.size()) {
                    out += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    out += pair[i];
                }
            }
            return out;
        }
        // After the last pair, end equals query.size(), so start moves one past it and the loop
        // ends. The "<=" test still lets a query ending in "&" have its empty last pair checked.
        start = end + 1;
    }
    // A marker no test expects, so an absent key makes the comparison fail instead of matching an
    // empty value.
    return "\x01missing";
}

}  // namespace

// QtTest runs the private slots in declaration order on one shared view, and later slots rely on
// that. /outer.html and /types.html are registered only by the slots that first use them, and
// request counts carry over from earlier tests.
class PageDocumentTest : public QObject {
    Q_OBJECT

private:
    testsupport::HttpServer m_server;
    // The same page on a second server; its different port makes its frames cross-origin to
    // m_server's pages.
    testsupport::HttpServer m_otherSite;  // another port is another origin
    std::unique_ptr<QWebEngineView> m_view;

    QWebEnginePage* page() { return m_view->page(); }

    // Loads a page and waits for that load to finish (not one a previous test's click started).
    bool load(const std::string& url) {
        // The handler keeps only the loadFinished whose page URL is the target, so a load still
        // pending from an earlier test's click cannot end this wait. ok and done are locals
        // captured by reference, so the connection is cut before returning.
        const QUrl target(QString::fromStdString(url));
        bool ok = false;
        bool done = false;
        auto connection = QObject::connect(page(), &QWebEnginePage::loadFinished, [&](bool success) {
            if (page()->url() == target) {
                ok = success;
                done = true;
            }
        });
        page()->load(target);
        const bool finished = QTest::qWaitFor([&] { return done; }, 20000);
        QObject::disconnect(connection);
        return finished && ok;
    }

    // Runs script in the given world (by default the page's own) and waits up to 10 s for the
    // callback. A timeout yields the text "<no answer>", which no comparison here expects.
    QVariant runScript(const QString& script, quint32 world = QWebEngineScript::MainWorld) {
        QVariant result;
        bool done = false;
        page()->runJavaScript(script, world, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("<no answer>");
        return result;
    }

private slots:
    // Runs once before the first test: registers the pages that several tests share and shows one
    // 800x600 view that every test except the last few loads into.
    void initTestCase() {
        m_server.setPage("/player.html", kPlayerPage);
        m_server.setPage("/play", kPlayerPage);
        m_otherSite.setPage("/player.html", kPlayerPage);
        m_view = std::make_unique<QWebEngineView>();
        m_view->resize(800, 600);
        m_view->show();
    }

    // Runs after the last test and destroys the shared view while qExec is still running.
    void cleanupTestCase() { m_view.reset(); }

    // Two top-level inputs (text and password) and a same-origin frame holding the player form.
    // The expected counts show that a password input counts as a text input and that frame inputs
    // come after the top ones (inputurl at 3). The frame adds one document, one body and the
    // layer1 div.
    void formInsideASameOriginFrameIsFoundAfterTheTopInputs() {
        m_server.setPage("/outer.html", R"html(<html><body><input type="text" id="search">
<input type="password" name="secret"><iframe src="/player.html"></iframe></body></html>)html");
        QVERIFY(load(m_server.url("/outer.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));

        QCOMPARE(lists.pageTextInputs.count(), 3);
        QCOMPARE(lists.pageTextInputs.locate("inputurl"), 3);
        QCOMPARE(lists.pageFrameDocuments.count(), 1);
        QCOMPARE(lists.pageFrameBodies.count(), 1);
        QCOMPARE(lists.pageDivs.count(), 1);

        // /play may already hold requests from earlier tests, so only the one this click adds is
        // counted. QTRY_COMPARE_WITH_TIMEOUT keeps polling because the submit reaches the server
        // asynchronously.
        const size_t before = m_server.requests("/play").size();
        QVERIFY(lists.pageTextInputs.select("inputurl"));
        QVERIFY(QCoro::waitFor(lists.pageTextInputs.setValue("http://example.test/film.mp4")));
        QVERIFY(lists.pageButtons.select("playsubmit"));
        QCoro::waitFor(lists.pageButtons.click());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests("/play").size(), before + 1, 10000);
        QCOMPARE(formValue(m_server.requests("/play").back().query, "inputurl"),
                 std::string("http://example.test/film.mp4"));
    }

    // The cross-origin frame comes first and the same-origin one second. The expected counts show
    // the walk skipping the unreachable frame without stopping: only the top input and the second
    // frame's inputurl are listed.
    void aFrameFromAnotherSiteGivesNothing() {
        m_server.setPage("/cross.html",
                         "<html><body><input type=\"text\" id=\"top\"><iframe src=\"" +
                             m_otherSite.url("/player.html") +
                             "\"></iframe><iframe src=\"/player.html\"></iframe></body></html>");
        QVERIFY(load(m_server.url("/cross.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        // The other site's form is skipped; the same-site frame after it is still visited.
        QCOMPARE(lists.pageTextInputs.count(), 2);
        QCOMPARE(lists.pageTextInputs.locate("inputurl"), 2);
        QCOMPARE(lists.pageButtons.count(), 1);
        QCOMPARE(lists.pageFrameDocuments.count(), 1);
        QCOMPARE(lists.pageFrameBodies.count(), 1);
    }

    // The key "playsubmit" is the id of a button element in the first form and the name of a
    // submit input in the second. Inputs come before button elements in the button list, so select
    // lands on position 1, the input, and the click submits to /from-input. /from-button is never
    // registered and must receive no request.
    void theSubmitInputWinsOverAButtonWithTheSameKey() {
        m_server.setPage("/both.html", R"html(<html><body>
<form action="/from-button"><button id="playsubmit" type="submit">b</button></form>
<form action="/from-input"><input type="text" name="inputurl"><input type="submit" name="playsubmit" value="go"></form>
</body></html>)html");
        m_server.setPage("/from-input", "<html><body>input</body></html>");
        QVERIFY(load(m_server.url("/both.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QCOMPARE(lists.pageButtons.count(), 2);
        QVERIFY(lists.pageButtons.select("playsubmit"));
        QCOMPARE(lists.pageButtons.position(), 1);
        QCOMPARE(QCoro::waitFor(lists.pageButtons.type()), std::string("submit"));
        lists.pageTextInputs.select("inputurl");
        QCoro::waitFor(lists.pageTextInputs.setValue("ed2k://|file|a|1|h|/"));
        QCoro::waitFor(lists.pageButtons.click());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests("/from-input").size(), size_t(1), 10000);
        QCOMPARE(m_server.requests("/from-button").size(), size_t(0));
    }

    // Inputs whose type is written "Text" or "TEXT" are left out of the text inputs, while one
    // with no type and one of type password are listed, so "upper" is expected at 0, outside the
    // list. Images list the image input first, then the svg image, then the img element. Buttons
    // list button and reset inputs before the button element.
    void kindsFollowTheWrittenType() {
        m_server.setPage("/types.html", R"html(<html><body>
<input type="Text" id="upper"><input id="plain"><input type="password" id="pw"><input type="TEXT">
<img id="img1"><input type="image" id="inputimage"><svg><image id="svgimage"/></svg>
<input type="button" id="b1"><button id="b0">x</button><input type="reset" id="b2">
</body></html>)html");
        QVERIFY(load(m_server.url("/types.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QCOMPARE(lists.pageTextInputs.count(), 2);
        QCOMPARE(lists.pageTextInputs.locate("upper"), 0);
        QCOMPARE(lists.pageTextInputs.locate("plain"), 1);
        QCOMPARE(lists.pageTextInputs.locate("pw"), 2);

        QCOMPARE(lists.pageImages.count(), 3);
        QCOMPARE(lists.pageImages.locate("inputimage"), 1);
        QCOMPARE(lists.pageImages.locate("svgimage"), 2);
        QCOMPARE(lists.pageImages.locate("img1"), 3);

        QCOMPARE(lists.pageButtons.locate("b1"), 1);
        QCOMPARE(lists.pageButtons.locate("b2"), 2);
        QCOMPARE(lists.pageButtons.locate("b0"), 3);
    }

    // Nothing in the address is ever read as script: it is typed as it is and submitted as it is.
    void anAddressIsTypedVerbatim() {
        QVERIFY(load(m_server.url("/player.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        const std::string address =
            "http://h/a\"b'c\\d</script><script>document.title='owned'</script>');document.title='owned';('"
            "\\u2028`${document.title='owned'}`\xD6\xD0\xCE\xC4 ok";
        QVERIFY(lists.pageTextInputs.select("inputurl"));
        QVERIFY(QCoro::waitFor(lists.pageTextInputs.setValue(address)));
        QCOMPARE(QCoro::waitFor(lists.pageTextInputs.value()), address);
        QCOMPARE(page()->title(), QStringLiteral("player"));

        const size_t before = m_server.requests("/play").size();
        lists.pageButtons.select("playsubmit");
        QCoro::waitFor(lists.pageButtons.click());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests("/play").size(), before + 1, 10000);
        QCOMPARE(formValue(m_server.requests("/play").back().query, "inputurl"), address);
    }

    // Line and paragraph separators cannot be written in GBK; the transport itself keeps them.
    void theBridgeCarriesAnyTextAsData() {
        // Calls the bridge directly, without a PageDocument. The same token goes with every call,
        // collect returns the element list, and the handle of inputurl from the first document
        // names the element for the perform calls.
        QVERIFY(load(m_server.url("/player.html")));
        // The token itself holds quotes, a closing script tag and U+2028, so it too must travel as
        // data.
        const QString token = QStringLiteral("t'\"</script>\u2028");
        auto collected =
            QCoro::waitFor(document::callBridge(page(), {{"cmd", "collect"}, {"token", token}}, 5000));
        QVERIFY(collected && collected->value("ok").toBool());
        const QJsonArray elements =
            collected->value("documents").toArray().first().toObject().value("elements").toArray();
        int handle = -1;
        for (const QJsonValue& e : elements) {
            if (e.toObject().value("id").toString() == "inputurl") handle = e.toObject().value("h").toInt();
        }
        QVERIFY(handle >= 0);
        // Besides U+2028 and U+2029, the text holds quotes, a backslash, a script end tag, CR, LF
        // and a NUL character.
        const QString text = QStringLiteral("a\u2028b\u2029c'\"\\</script>\n\r\u0000z");
        auto written = QCoro::waitFor(document::callBridge(page(),
                                                           {{"cmd", "perform"},
                                                            {"token", token},
                                                            {"h", handle},
                                                            {"op", "write"},
                                                            {"prop", "value"},
                                                            {"text", QStringLiteral("<p>\u2028</p>") + text}},
                                                           5000));
        QVERIFY(written && written->value("ok").toBool());
        auto read = QCoro::waitFor(document::callBridge(
            page(), {{"cmd", "perform"}, {"token", token}, {"h", handle}, {"op", "read"}, {"prop", "value"}},
            5000));
        QVERIFY(read);
        // A text input drops line breaks by its own rules; everything else arrives as sent.
        QString expected = QStringLiteral("<p>\u2028</p>") + text;
        expected.remove(QChar('\n')).remove(QChar('\r'));
        QCOMPARE(read->value("text").toString(), expected);
        // A property outside the bridge's own list is refused.
        auto refused = QCoro::waitFor(document::callBridge(page(),
                                                           {{"cmd", "perform"},
                                                            {"token", token},
                                                            {"h", handle},
                                                            {"op", "write"},
                                                            {"prop", "onclick"},
                                                            {"text", "x"}},
                                                           5000));
        QVERIFY(refused && !refused->value("ok").toBool());
    }

    // After attach, the page's own world sees no bridge global, so the page's scripts have nothing
    // to call.
    void thePagesOwnScriptsCannotSeeTheBridge() {
        QVERIFY(load(m_server.url("/player.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QCOMPARE(runScript("typeof window.__tavoliBridge").toString(), QStringLiteral("undefined"));
    }

    // The click must fire the div's onclick handler, which fetches /layer1 from the server.
    void aClickRunsThePagesHandlers() {
        QVERIFY(load(m_server.url("/player.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        const size_t before = m_server.requests("/layer1").size();
        QVERIFY(lists.pageDivs.select("layer1"));
        QCoro::waitFor(lists.pageDivs.click());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests("/layer1").size(), before + 1, 10000);
    }

    // Before any list is published, attaching to a null page or to a page that never loaded fails
    // and leaves the lists empty, so neither select nor setValue succeeds. After a successful
    // attach, a further failed attach must leave the published lists usable.
    void aFailedAttachLeavesThePreviousLists() {
        SharedElementLists lists;
        PageDocument document(lists);
        QWebEngineView neverLoaded;
        QVERIFY(!QCoro::waitFor(document.attach(nullptr)));
        QVERIFY(!QCoro::waitFor(document.attach(neverLoaded.page())));
        QCOMPARE(lists.pageTextInputs.count(), 0);
        QVERIFY(!lists.pageTextInputs.select("inputurl"));
        QVERIFY(
            !QCoro::waitFor(lists.pageTextInputs.setValue("x")));  // a fresh start: nothing is typed anywhere

        QVERIFY(load(m_server.url("/player.html")));
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QVERIFY(!QCoro::waitFor(document.attach(neverLoaded.page())));
        QCOMPARE(lists.pageTextInputs.count(), 1);
        QCOMPARE(lists.pageButtons.count(), 1);
        QVERIFY(lists.pageTextInputs.select("inputurl"));
        QVERIFY(QCoro::waitFor(lists.pageTextInputs.setValue("still here")));
        QCOMPARE(QCoro::waitFor(lists.pageTextInputs.value()), std::string("still here"));
    }

    // Uses /outer.html, registered by the first test. The copy taken before the second attach is
    // compared through pointers to thirteen list members. It is then used after the second attach
    // to show that an older list copy still reaches the page.
    void attachingTwiceGivesEqualLists() {
        QVERIFY(load(m_server.url("/outer.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        const SharedElementLists first = lists;
        QVERIFY(QCoro::waitFor(document.attach(page())));
        const PageElementList SharedElementLists::*all[] = {
            &SharedElementLists::pageDivs,       &SharedElementLists::pageSpans,
            &SharedElementLists::pageListItems,  &SharedElementLists::pageButtons,
            &SharedElementLists::pageRadios,     &SharedElementLists::pageCheckboxes,
            &SharedElementLists::pageLinks,      &SharedElementLists::pageImages,
            &SharedElementLists::pageTextInputs, &SharedElementLists::pageTextareas,
            &SharedElementLists::pageSelects,    &SharedElementLists::pageFrameDocuments,
            &SharedElementLists::pageFrameBodies};
        for (auto member : all) QCOMPARE((lists.*member).count(), (first.*member).count());
        QCOMPARE(lists.pageTextInputs.count(), 3);
        // Lists from the earlier attach still reach the same page.
        PageElementList earlier = first.pageTextInputs;
        QVERIFY(earlier.select("search"));
        QVERIFY(QCoro::waitFor(earlier.setValue("again")));
    }

    // After the page navigates, a list taken from the old page must fail writes and read empty
    // strings. click is only required to return.
    void elementsOfAPageNavigatedAwayDoNothing() {
        QVERIFY(load(m_server.url("/player.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        PageElementList old = lists.pageTextInputs;
        QVERIFY(old.select("inputurl"));
        QVERIFY(load(m_server.url("/types.html")));
        QVERIFY(!QCoro::waitFor(old.setValue("x")));
        QCOMPARE(QCoro::waitFor(old.value()), std::string());
        QCOMPARE(QCoro::waitFor(old.name()), std::string());
        QCoro::waitFor(old.click());
    }

    // slow.html is registered with a delay argument of 1500. Its load is started without waiting,
    // so player.html is still current when attach begins, and attach must wait for slow.html
    // instead of reading the old page.
    void attachWaitsForAPageStillLoading() {
        m_server.setPage("/slow.html", "<html><body><input type=\"text\" id=\"slowinput\"></body></html>",
                         1500);
        QVERIFY(load(m_server.url("/player.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        page()->load(QUrl(QString::fromStdString(m_server.url("/slow.html"))));
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QCOMPARE(lists.pageTextInputs.count(), 1);
        QCOMPARE(lists.pageTextInputs.locate("slowinput"), 1);
    }

    // A page whose scripts keep the browser busy: attach gives up after its time-out and
    // changes nothing; the answer that comes late is dropped.
    void aBusyPageTimesOutAndChangesNothing() {
        // On load, the page starts a timer whose callback keeps the page's main thread busy for
        // 2.5 s, so the bridge's scripts get no answer in time.
        m_server.setPage("/busy.html", R"html(<html><body><input type="text" id="busy">
<script>window.addEventListener('load', function () {
  setTimeout(function () { var end = Date.now() + 2500; while (Date.now() < end) {} }, 0);
});</script></body></html>)html");
        QVERIFY(load(m_server.url("/player.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QVERIFY(load(m_server.url("/busy.html")));
        // The time-outs are shorter than the busy spell, so this attach fails and the lists from
        // player.html stay published, with inputurl still at 1.
        document.setTimeouts(1000, 300);
        QVERIFY(!QCoro::waitFor(document.attach(page())));
        QCOMPARE(lists.pageTextInputs.locate("inputurl"), 1);
        // A page answers the scripts of one world in the order they were run: once a later
        // script in the bridge's world has its answer, the late answers have arrived too, with
        // nobody waiting for them.
        QCOMPARE(runScript(QStringLiteral("'after the late answers'"), QWebEngineScript::ApplicationWorld),
                 QVariant(QStringLiteral("after the late answers")));
        // Once the late answers have arrived and been dropped, a new attach against the same page
        // succeeds.
        QVERIFY(QCoro::waitFor(document.attach(page())));
        QCOMPARE(lists.pageTextInputs.locate("busy"), 1);
    }

    // The player browser is sent to its page at start-up; a play right then sees that page.
    void attachRightAfterTheFirstLoadOfAFreshView() {
        // The view is fresh, shown and sent to a page served late. attach is called right after
        // setUrl, before that first load finishes, and must still see the page's input.
        m_server.setPage("/slow-first.html", "<html><body><input type=\"text\" id=\"first\"></body></html>",
                         800);
        QWebEngineView fresh;
        fresh.resize(400, 300);
        fresh.show();
        SharedElementLists lists;
        PageDocument document(lists);
        fresh.setUrl(QUrl(QString::fromStdString(m_server.url("/slow-first.html"))));
        QVERIFY(QCoro::waitFor(document.attach(fresh.page())));
        QCOMPARE(lists.pageTextInputs.locate("first"), 1);
    }

    // The page goes away while attach waits for it to load: the wait ends then, not at its
    // time-out, and nothing is published.
    void attachEndsWhenThePageGoesAway() {
        // Served with a delay of 6000, longer than the 3 s the test waits for a result, so only
        // the page going away can end attach in time.
        m_server.setPage("/gone.html", "<html><body><input type=\"text\" id=\"late\"></body></html>", 6000);
        auto view = std::make_unique<QWebEngineView>();
        view->setUrl(QUrl(QString::fromStdString(m_server.url("/gone.html"))));
        QTRY_VERIFY(view->page()->isLoading());
        SharedElementLists lists;
        PageDocument document(lists);
        std::optional<bool> attached;
        // QCoro::connect runs the lambda when the attach task finishes, without blocking, so the
        // test keeps the event loop running and can destroy the view meanwhile.
        QCoro::connect(document.attach(view->page()), this, [&](bool ok) { attached = ok; });
        QTest::qWait(200);
        QVERIFY(!attached.has_value());  // waiting for the page, with the event loop running
        // Destroying the view destroys its page while attach is still waiting for it to load.
        view.reset();
        QTRY_VERIFY_WITH_TIMEOUT(attached.has_value(), 3000);
        QVERIFY(!*attached);
        QCOMPARE(lists.pageTextInputs.count(), 0);
    }

    // Select options, table cells, a checkbox, a link, an image and a div on one page.
    // Out-of-range option and cell indexes give empty text. Setters are expected to return the
    // state they set. href reads as an absolute URL on the server, and width and height come from
    // the img attributes.
    void elementOperations() {
        m_server.setPage("/ops.html", R"html(<html><body>
<select id="s"><option>one</option><option selected>two</option></select>
<table id="t"><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>
<input type="checkbox" id="c"><a id="l" href="/x.html" title="tip">link</a>
<img id="i" width="12" height="34" src="/p.png"><div id="d">text</div></body></html>)html");
        QVERIFY(load(m_server.url("/ops.html")));
        SharedElementLists lists;
        PageDocument document(lists);
        QVERIFY(QCoro::waitFor(document.attach(page())));

        PageElementList selects = document.selects();
        QVERIFY(selects.select("s"));
        QCOMPARE(QCoro::waitFor(selects.optionCount()), 2);
        // The second option carries "selected", and indexes count from 0, so selectedIndex reads
        // 1.
        QCOMPARE(QCoro::waitFor(selects.selectedIndex()), 1);
        QVERIFY(QCoro::waitFor(selects.setSelectedIndex(0)));
        QCOMPARE(QCoro::waitFor(selects.selectedIndex()), 0);
        QCOMPARE(QCoro::waitFor(selects.optionText(1)), std::string("two"));
        QCOMPARE(QCoro::waitFor(selects.optionText(5)), std::string());

        PageElementList tables = document.tables();
        QVERIFY(tables.select("t"));
        // Two rows; cellCount takes a row index from 0, giving 2 for the first row and 1 for the
        // second.
        QCOMPARE(QCoro::waitFor(tables.rowCount()), 2);
        QCOMPARE(QCoro::waitFor(tables.cellCount(0)), 2);
        QCOMPARE(QCoro::waitFor(tables.cellCount(1)), 1);
        QCOMPARE(QCoro::waitFor(tables.cellOuterText(0, 1)), std::string("b"));
        QCOMPARE(QCoro::waitFor(tables.cellOuterHTML(1, 0)), std::string("<td>c</td>"));
        QCOMPARE(QCoro::waitFor(tables.cellOuterText(3, 3)), std::string());

        QVERIFY(lists.pageCheckboxes.select("c"));
        QVERIFY(!QCoro::waitFor(lists.pageCheckboxes.checked()));
        QVERIFY(QCoro::waitFor(lists.pageCheckboxes.checked(true)));

        QVERIFY(lists.pageLinks.select("l"));
        QCOMPARE(QCoro::waitFor(lists.pageLinks.href()), m_server.url("/x.html"));
        QCOMPARE(QCoro::waitFor(lists.pageLinks.title()), std::string("tip"));

        QVERIFY(lists.pageImages.select("i"));
        QCOMPARE(QCoro::waitFor(lists.pageImages.width()), 12);
        QCOMPARE(QCoro::waitFor(lists.pageImages.height()), 34);

        QVERIFY(lists.pageDivs.select("d"));
        QVERIFY(QCoro::waitFor(lists.pageDivs.visible()));
        QVERIFY(!QCoro::waitFor(lists.pageDivs.visible(false)));
        QVERIFY(QCoro::waitFor(lists.pageDivs.visible(true)));
        QVERIFY(!QCoro::waitFor(lists.pageDivs.disabled()));
        // Non-ASCII text written with setInnerText must read back unchanged through both innerText
        // and innerHTML.
        QCoro::waitFor(lists.pageDivs.setInnerText("\xD6\xD0\xCE\xC4"));
        QCOMPARE(QCoro::waitFor(lists.pageDivs.innerText()), std::string("\xD6\xD0\xCE\xC4"));
        QCOMPARE(QCoro::waitFor(lists.pageDivs.innerHTML()), std::string("\xD6\xD0\xCE\xC4"));
        QVERIFY(!QCoro::waitFor(lists.pageDivs.setValue("x")));  // a div has no value
    }
};

// AA_ShareOpenGLContexts must be set before the application object exists, as Qt WebEngine
// requires. A QApplication is needed rather than a core application because QWebEngineView is a
// widget.
int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PageDocumentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_document_test.moc"
