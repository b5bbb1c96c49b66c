#include "app/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace velkaro {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit Pointed(event->position().toPoint().x());
    }
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        emit Pointed(event->position().toPoint().x());
    }
}

} // namespace velkaro
