#include "app/ImageControl.h"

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

} // namespace velkaro
