#pragma once
#include <QAbstractListModel>

namespace film_list {

// The items "1" to "N" of the page-number list, made when shown rather than stored. A pager
// line may claim any count; the list offers at most kItemLimit of them (a longer drop-down
// helps nobody), while a typed page number can still go anywhere.
class PageNumberModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kItemLimit = 10000;

    using QAbstractListModel::QAbstractListModel;

    void setPageCount(int count);
    int pageCount() const { return m_count; }  // as announced, before the limit

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int m_count = 0;
};

}  // namespace film_list
