#include "catalogue/film_list/category_label.h"

#include <QMouseEvent>

namespace film_list {

CategoryLabel::CategoryLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void CategoryLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Nothing may follow the signal: the window may close while its handler downloads.
    if (event->button() == Qt::LeftButton) emit pressed();
}

}  // namespace film_list
