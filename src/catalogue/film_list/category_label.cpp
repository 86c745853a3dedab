#include "catalogue/film_list/category_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace film_list {
namespace {

// To assistive technology a category label is a button named by its text that can be pressed.
class CategoryLabelAccessible : public QAccessibleWidget {
public:
    explicit CategoryLabelAccessible(CategoryLabel* label) : QAccessibleWidget(label, QAccessible::Button) {
        addControllingSignal(QStringLiteral("pressed()"));
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Queued like a key press, so the call from the accessibility bus returns at once.
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "pressed", Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }
};

QAccessibleInterface* categoryLabelAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(CategoryLabel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new CategoryLabelAccessible(static_cast<CategoryLabel*>(object));
    return nullptr;
}

}  // namespace

CategoryLabel::CategoryLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(categoryLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);  // a click picks the category and leaves the focus where it was
}

void CategoryLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Nothing may follow the signal: the window may close while its handler downloads.
    if (event->button() == Qt::LeftButton) emit pressed();
}

void CategoryLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (event->isAutoRepeat()) break;  // a held key picks the category once
            event->accept();
            emit pressed();
            return;
        default:
            break;
    }
    QLabel::keyPressEvent(event);
}

void CategoryLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

void CategoryLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

// The label looks as it always has; only while it has the keyboard focus the style's focus
// frame shows around it, so the keyboard user sees where they are.
void CategoryLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace film_list
