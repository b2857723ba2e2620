// One company row of the company switch pop-up: the company name, elided to
// 130 px, whole in the tool tip. GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CTDQHItem;
}

class CTDQHItem : public QWidget
{
    Q_OBJECT
public:
    explicit CTDQHItem(QWidget *parent = nullptr);
    ~CTDQHItem() override;

    void setName(const QString &name);
    QString shownName() const;

private:
    Ui::CTDQHItem *ui;
};
