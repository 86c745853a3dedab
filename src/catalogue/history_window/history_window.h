#pragma once
// The history window: the watched addresses of the store, a delete button, and a
// double click that replays a row through the main window's play flow.
#include <QDialog>
#include <functional>
#include <string>

#include "catalogue/history/history_store.h"
#include "catalogue/pick_list/pick_list.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace history_window {

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    // replay: puts the address into the main window's address box and runs its play flow
    HistoryWindow(history::HistoryStore& store, std::function<void(const std::string& address)> replay,
                  QWidget* parent = nullptr);

    QTreeWidget* historyList() const { return m_list; }           // 超级列表框1
    QPushButton* deleteButton() const { return m_deleteButton; }  // 删除

    // Empties the list and fills it from the store, one row per record.
    void fillList();
    // 删除: removes the first record named as the row the user picked, then refills.
    void deleteCurrent();
    // Double click or Enter: replays the current row's address and closes.
    void replayCurrent();

private:
    void replayRow(QTreeWidgetItem* row);

    history::HistoryStore& m_store;
    std::function<void(const std::string&)> m_replay;
    pick_list::PickList* m_list = nullptr;
    QPushButton* m_deleteButton = nullptr;
};

}  // namespace history_window
