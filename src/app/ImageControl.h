#pragma once

#include <QImage>
#include <QWidget>

namespace velkaro {

// An image control: shows one picture at its top-left corner on a white ground. The plots are
// rendered elsewhere and handed over whole.
class ImageControl : public QWidget {
    Q_OBJECT

public:
    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(QImage picture);

signals:
    // The left button went down at, or dragged to, x (pixels from the left edge).
    void Pointed(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

} // namespace velkaro
