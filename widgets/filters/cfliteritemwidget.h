// One row of a filter drop-down: the row's text, elided to fit, with the
// whole text as tool tip, and the id the row stands for. The first row of
// each drop-down (the one that places no restriction) is drawn in the accent
// colour. The row the arrow keys stand on looks as the row under the pointer.
// GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CFliterItemWidget;
}

class CFliterItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFliterItemWidget(QWidget *parent = nullptr);
    ~CFliterItemWidget() override;

    void setItemText(const QString &text, bool highlighted);
    QString itemText() const;
    void setItemId(qint64 id) { m_id = id; }
    qint64 itemId() const { return m_id; }
    // Whether the arrow keys stand on this row.
    void setKeyboardCurrent(bool current);

private:
    Ui::CFliterItemWidget *ui;
    qint64 m_id = 0;
};
