// One legend entry under the month calendar: a coloured swatch and the text
// of what the days marked in that colour mean, with the mark type of its kind.
#pragma once

#include <QColor>
#include <QWidget>

namespace Ui {
class CNavItem;
}

class CNavItem : public QWidget
{
    Q_OBJECT
public:
    explicit CNavItem(QWidget *parent = nullptr);
    ~CNavItem() override;

    void setInfo(const QColor &color, const QString &text, int type);
    int type() const { return m_type; }

private:
    Ui::CNavItem *ui;
    int m_type = 1;
};
