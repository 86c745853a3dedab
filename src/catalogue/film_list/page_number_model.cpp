/*
 * Serves page-number items computed from the stored count: rowCount caps them at kItemLimit, and
 * data gives row + 1 as text for display and edit roles only.
 */
#include "catalogue/film_list/page_number_model.h"

#include <algorithm>

namespace film_list {

void PageNumberModel::setPageCount(int count) {
    beginResetModel();
    m_count = std::max(count, 0);
    endResetModel();
}

int PageNumberModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::min(m_count, kItemLimit);
}

QVariant PageNumberModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return QString::number(index.row() + 1);
}

}  // namespace film_list
