#pragma once
#include <QPersistentModelIndex>
#include <QTreeWidget>

namespace pick_list {

// A list view whose picked row is the one the user picked: with a left-button press on a row
// (the same row again included), by moving to a row with the keys, or with Enter on a row. Qt's current row does not
// count: Qt makes the first row current whenever the list gets the focus without one, as it does
// when a window manager activates the window. Emptying the list, or removing the picked row,
// leaves no row picked.
class PickList : public QTreeWidget {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);

    QTreeWidgetItem* pickedItem() const;  // nullptr while no row is picked
    int pickedRow() const;                // from 0; -1 while no row is picked

signals:
    void picked(int row);
    // A left-button double click: the row under the pointer, -1 on the list's blank space.
    void rowDoubleClicked(int row);
    // Enter or Return on the list: the keyboard's double click, on the current row (the one the
    // list shows with the focus), which it picks first. Not raised while no row is current.
    void rowEntered(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QModelIndex& index);

    QPersistentModelIndex m_picked;
};

}  // namespace pick_list
