#include "catalogue/history_window/history_window.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/qt_text/qt_text.h"
#include "platform/screen_placement/screen_placement.h"

using history::defaultHistoryPath;
using history::HistoryRecord;
using history::HistoryStore;
using pick_list::PickList;
using qt_text::toGbk;

namespace history_window {

namespace {

constexpr int kStoredNameRole = Qt::UserRole;

// A double click on the list replays the row under the pointer; on the list's empty area,
// no row.
class ListDoubleClick : public QObject {
public:
    ListDoubleClick(QTreeWidget* list, std::function<void(QTreeWidgetItem*)> onDoubleClick)
        : QObject(list), m_list(list), m_onDoubleClick(std::move(onDoubleClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QTreeWidgetItem* row = m_list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (row) m_list->setCurrentItem(row);
            m_onDoubleClick(row);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget* m_list;
    std::function<void(QTreeWidgetItem*)> m_onDoubleClick;
};

}  // namespace

HistoryWindow::HistoryWindow(HistoryStore& store, std::function<void(const std::string& address)> replay,
                             QWidget* parent)
    : QDialog(parent), m_store(store), m_replay(std::move(replay)) {
    setWindowTitle(QStringLiteral("Tavoli影视盒V2.9稳定版-您已经观看过的电影"));
    setFixedSize(515, 349);

    m_list = new PickList(this);
    m_list->setObjectName(QStringLiteral("超级列表框1"));
    m_list->setAccessibleName(QStringLiteral("您已经观看的电影"));
    m_list->setGeometry(20, 12, 472, 264);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("您已经观看的电影（双击即可播放）"), QStringLiteral("地址")});
    m_list->setColumnWidth(0, 300);
    m_list->setColumnWidth(1, 110);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);  // keeps a list of many thousand rows quick to fill
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->viewport()->installEventFilter(
        new ListDoubleClick(m_list, [this](QTreeWidgetItem* row) { replayRow(row); }));
    // Enter replays the row the list shows with the focus, as a double click on it does.
    connect(m_list, &PickList::rowEntered, this, &HistoryWindow::replayCurrent);

    m_deleteButton = new QPushButton(QStringLiteral("删 除"), this);
    m_deleteButton->setObjectName(QStringLiteral("删除"));
    m_deleteButton->setGeometry(20 + 472 - 90, 290, 90, 30);
    m_deleteButton->setAutoDefault(false);
    connect(m_deleteButton, &QPushButton::clicked, this, &HistoryWindow::deleteCurrent);

    // The window reads the store afresh each time it is created. The program opens the store
    // before any window; a store nobody opened (a window on its own) is the one beside the program.
    m_store.open(m_store.path().empty() ? defaultHistoryPath(std::string()) : m_store.path());
    fillList();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    screen_placement::keepWithinScreen(this);
}

void HistoryWindow::fillList() {
    m_list->clear();
    const std::vector<HistoryRecord> records = m_store.recordsAsStored();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(records.size()));
    for (const HistoryRecord& record : records) {
        auto* row = new QTreeWidgetItem(
            QStringList{QString::fromStdString(record.name), QString::fromStdString(record.address)});
        // The name as the file holds it: the shown text may have lost what it cannot show.
        row->setData(0, kStoredNameRole, QByteArray::fromStdString(record.name));
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
}

void HistoryWindow::deleteCurrent() {
    // Until the user picks a row there is no name, and nothing may be removed.
    QTreeWidgetItem* row = m_list->pickedItem();
    if (!row) return;
    m_store.deleteFirstStoredNamed(row->data(0, kStoredNameRole).toByteArray().toStdString());
    fillList();
}

void HistoryWindow::replayCurrent() {
    replayRow(m_list->currentItem());
}

void HistoryWindow::replayRow(QTreeWidgetItem* row) {
    const std::string address = row ? toGbk(row->text(1)) : std::string();
    if (m_replay) m_replay(address);
    accept();
}

}  // namespace history_window
