/*
 * Connects the main window's play controls to the play rules: the play button and Enter in the
 * address box run them through WindowEffects, which reads and writes the address box as GBK,
 * submits through submitToPlayer and records into ProgramState's history. A submit binds the
 * player page, types the address box text into its "inputurl" field and clicks "playsubmit".
 * m_playing blocks a second play while one runs and stops the focus filter from replacing the
 * address box text during it. The clipboard watch opens at most one copy prompt, and choosing play
 * there loads the clipboard text into the address box and runs the rules.
 */
#include "app/play_controller.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

#include "app/clipboard_watch.h"
#include "app/copy_prompt.h"
#include "app/main_window.h"
#include "app/play_rules.h"
#include "app/program_state.h"
#include "config/endpoints.h"
#include "platform/qt_text.h"
#include "web/encoding.h"
#include "web/page_fetch.h"

namespace {

// The player page carries this text when it starts in the mode the program wants.
const char* const kStartPageMarker = "遇302错误时点这切换";

QUrl toUrl(const std::string& address) {
    return QUrl(QString::fromStdString(address));
}

// The play rules' effects on the real window.
class WindowEffects : public play::PlayEffects {
public:
    // Built on the stack for one applyPlayRules call, so the references it holds only need to
    // outlive that call.
    WindowEffects(MainWindow& window, PlayController& controller)
        : m_window(window), m_controller(controller) {}

    // The clipboard watch is switched on before the side browser is pointed at the cloud page.
    void beginPlay() override {
        m_window.sideBrowser()->show();
        m_controller.setClipboardWatch(true);
        m_window.sideBrowser()->setUrl(toUrl(config::cloudPage()));
    }
    // Read afresh on each call, so a rule that has just called setAddress sees its own rewrite.
    std::string address() override { return toGbk(m_window.addressBox()->text()); }
    void setAddress(const std::string& address) override { m_window.addressBox()->setText(fromGbk(address)); }
    void submit() override { m_controller.submitToPlayer(); }
    // The name goes into pendingHistoryName first, and the history record is then taken from that
    // field.
    void record(const std::string& name, const std::string& address) override {
        ProgramState& state = m_window.state();
        state.pendingHistoryName = name;
        state.history.AddHistoryRecord(state.pendingHistoryName, address);
    }
    void endPlay() override { m_window.sideBrowser()->hide(); }

private:
    MainWindow& m_window;
    PlayController& m_controller;
};

}  // namespace

// The watch is created with this controller as its parent. The event filter lets a focus-in on the
// address box pull in the clipboard text.
PlayController::PlayController(MainWindow& window) : m_window(window) {
    m_watch =
        new ClipboardWatch(window.monitorButton(), window.clipboardCopy(), window.clipboardTimer(), this);
    connect(m_watch, &ClipboardWatch::playableTextCopied, this, &PlayController::offerToPlay);
    connect(window.playButton(), &QPushButton::clicked, this, &PlayController::applyPlayRules);
    connect(window.addressBox(), &QLineEdit::returnPressed, this, &PlayController::applyPlayRules);
    connect(window.modeButton(), &QPushButton::clicked, this, &PlayController::switchPlayerMode);
    window.addressBox()->installEventFilter(this);
}

// The QPointer turns null once the prompt is destroyed elsewhere, so only a prompt that is still
// open is deleted here.
PlayController::~PlayController() {
    if (m_prompt) delete m_prompt.data();
}

void PlayController::applyPlayRules() {
    // Waiting for the player page lets other events run; a second play started
    // from one of them would rewrite the address box under this one.
    if (m_playing) return;
    m_playing = true;
    WindowEffects effects(m_window, *this);
    play::ApplyPlayRules(effects);
    m_playing = false;
}

// Sends the address box text as it is at this moment, so an address a rule has just rewritten is
// the one typed into the page.
void PlayController::submitToPlayer() {
    placePlayerBrowser(52);
    m_window.contentBrowser()->hide();
    m_window.playerBrowser()->show();
    bindPlayerDocument();
    SharedElementLists& lists = m_window.state().elementLists;
    lists.pageTextInputs.select("inputurl");
    lists.pageTextInputs.setValue(toGbk(m_window.addressBox()->text()));
    lists.pageButtons.select("playsubmit");
    lists.pageButtons.click();
}

void PlayController::bindPlayerDocument() {
    m_window.state().playerPage.attach(m_window.playerBrowser()->page());
    m_window.contentBrowser()->setUrl(toUrl(config::makerHomePage()));
}

// After the mode click the browser is 22 pixels shorter than the frame, against 52 after a submit.
void PlayController::switchPlayerMode() {
    bindPlayerDocument();
    SharedElementLists& lists = m_window.state().elementLists;
    lists.pageDivs.select("layer1");
    lists.pageDivs.click();
    placePlayerBrowser(22);
}

// The marker is converted to GBK before the search because the fetched page text is compared byte
// for byte. Finding it means the page is already in the wanted mode and nothing is clicked.
void PlayController::runStartPageCheck() {
    std::string page = web::FetchPageText(config::playerPage());
    if (page.find(web::Utf8ToGbk(kStartPageMarker)) != std::string::npos) return;
    bindPlayerDocument();
    SharedElementLists& lists = m_window.state().elementLists;
    lists.pageDivs.select("layer1");
    lists.pageDivs.click();
}

CopyPrompt* PlayController::copyPrompt() const {
    return m_prompt.data();
}

void PlayController::setClipboardWatch(bool on) {
    m_watch->setOn(on);
}

// The player browser reaches 60 pixels above the client area, hiding the top of the player page.
void PlayController::placePlayerBrowser(int heightLess) {
    // For an 800×600 frame and heightLess 52, the geometry is x −1, y −60, 810 wide and 548 high.
    QSize outer = m_window.frameGeometry().size();
    m_window.playerBrowser()->setGeometry(-1, -60, outer.width() + 10, outer.height() - heightLess);
}

// The event is always passed on to QObject::eventFilter, so the box still receives its focus.
bool PlayController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.addressBox() && event->type() == QEvent::FocusIn) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // Closing the box's own context menu gives the focus back without it having left.
        if (focus->reason() != Qt::PopupFocusReason && !m_playing) {
            m_window.addressBox()->clear();
            m_window.addressBox()->setText(m_watch->clipboardText());
        }
    }
    return QObject::eventFilter(watched, event);
}

void PlayController::offerToPlay() {
    // A prompt already open stays the only one.
    if (m_prompt) return;
    m_prompt = new CopyPrompt(&m_window);
    connect(m_prompt, &CopyPrompt::playRequested, this, &PlayController::playFromPrompt);
    m_prompt->show();
}

void PlayController::playFromPrompt() {
    QComboBox* playlist = m_window.btPlaylist();
    // The caption carries eight trailing spaces. An editable combo shows it as edit text; any
    // other combo clears its selection and shows it as placeholder text.
    const QString caption = QStringLiteral("BT播放列表……") + QString(8, QLatin1Char(' '));
    if (playlist->isEditable()) {
        playlist->setEditText(caption);
    } else {
        playlist->setCurrentIndex(-1);
        playlist->setPlaceholderText(caption);
    }
    m_window.show();
    m_window.parkSideBrowser();
    m_window.addressBox()->setText(m_watch->clipboardText());
    applyPlayRules();
}
