/*
 * Tracks the user's picked row apart from Qt's current row. Mouse presses, key moves and Enter
 * call pick, which stores a persistent index on column 0 and emits picked. The persistent index is
 * what makes a removed row read as no pick.
 */
#include "catalogue/pick_list/pick_list.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pick_list {

PickList::PickList(QWidget* parent) : QTreeWidget(parent) {}

QTreeWidgetItem* PickList::pickedItem() const {
    return m_picked.isValid() ? itemFromIndex(m_picked) : nullptr;
}

int PickList::pickedRow() const {
    return m_picked.isValid() ? m_picked.row() : -1;
}

void PickList::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, so the selection and current index are updated before the pick
    // is recorded.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) pick(index);
}

void PickList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    emit rowDoubleClicked(index.isValid() ? index.row() : -1);
}

void PickList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // not passed on to the window's default button
        const QModelIndex current = currentIndex();
        if (!current.isValid() || event->isAutoRepeat()) return;
        pick(current);
        emit rowEntered(current.row());
        return;
    }
    // Comparing the row before and after means a key that moves only the column, or moves nothing,
    // picks nothing.
    const QModelIndex before = currentIndex();
    QTreeWidget::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after.row() != before.row()) pick(after);
}

void PickList::pick(const QModelIndex& index) {
    m_picked = index.siblingAtColumn(0);
    emit picked(m_picked.row());
}

}  // namespace pick_list
