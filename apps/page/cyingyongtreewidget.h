// CYingyongTreeWidget: the navigation of the apps page, five flat entries
// (headings and sub-entries) each drawn by a CYingyongItem. A click on an
// entry makes its row current and announces the entry's page and sub index;
// the current row's widget shows itself selected. GUI thread only.
#pragma once

#include <QTreeWidget>

class CYingyongItem;

class CYingyongTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CYingyongTreeWidget(QWidget *parent = nullptr);

    CYingyongItem *entry(int row) const;

signals:
    void signal_itemclicked(int pageIndex, int subIndex);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
