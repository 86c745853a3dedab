#pragma once
#include <QLabel>

namespace film_list {

// A transparent category label of the film list window; a left-button press selects it.
class CategoryLabel : public QLabel {
    Q_OBJECT
public:
    explicit CategoryLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace film_list
