#include "app/CurveSelector.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>

namespace velkaro {

int TypeAhead::Find(const QAbstractItemModel* model, const QString& typed) {
    if (!sinceLastKey_.isValid() ||
        sinceLastKey_.elapsed() > QApplication::keyboardInputInterval()) {
        word_.clear();
    }
    sinceLastKey_.start();
    word_ += typed;
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        const QString text = model->index(row, 0).data(Qt::DisplayRole).toString();
        qsizetype start = 0;
        while (start < text.size() && text[start].isSpace()) {
            ++start;
        }
        if (text.mid(start).startsWith(word_, Qt::CaseInsensitive)) {
            return row;
        }
    }
    return -1;
}

void CurveListView::keyboardSearch(const QString& search) {
    const int row = typeAhead_.Find(model(), search);
    if (row >= 0) {
        setCurrentIndex(model()->index(row, 0));
    }
}

CurveSelector::CurveSelector(QWidget* parent) : QComboBox(parent) {
    setView(new CurveListView(this));
}

void CurveSelector::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typing = !text.isEmpty() && text[0].isPrint() && !text[0].isSpace() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typing) {
        QComboBox::keyPressEvent(event);
        return;
    }
    const int row = typeAhead_.Find(model(), text);
    if (row >= 0) {
        setCurrentIndex(row);
    }
    event->accept();
}

} // namespace velkaro
