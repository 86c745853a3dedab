#pragma once
#include <QLabel>

namespace film_list {

// A transparent category label of the film list window; a left-button press selects it, and so
// do Enter and Space while it has the keyboard focus, and the press action it offers to
// assistive technology.
class CategoryLabel : public QLabel {
    Q_OBJECT
public:
    explicit CategoryLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace film_list
