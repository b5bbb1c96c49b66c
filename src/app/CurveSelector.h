#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QString>

class QAbstractItemModel;

namespace velkaro {

// Typing a curve's mnemonic finds it, closed or open: the entries show whole curve lines, which
// LAS files indent, so matching them as they stand finds nothing.
class TypeAhead {
public:
    // The first row whose text, leading blanks left out, starts with what was typed (any case),
    // counting keys typed within the platform's keyboard interval as one word; -1 for none.
    int Find(const QAbstractItemModel* model, const QString& typed);

private:
    QString word_;
    QElapsedTimer sinceLastKey_;
};

// The list the selector opens, searched by mnemonic.
class CurveListView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;
    void keyboardSearch(const QString& search) override;

private:
    TypeAhead typeAhead_;
};

// A drop-down list of curve lines, found by typing their mnemonics.
class CurveSelector : public QComboBox {
    Q_OBJECT

public:
    explicit CurveSelector(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TypeAhead typeAhead_;
};

} // namespace velkaro
