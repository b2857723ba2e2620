// Paints the day headers of a day-grouped claim list (ClaimDayList) in the
// look of CFQJZWidget: the day on a grey (or white) band with a line above
// and below, 30 px in; the claims of the day stay row widgets over their
// items. A header item carries no widget, so the headers between thousands
// of claims cost nothing to make or style. The view's own item look is
// painted first, the header where the view put a row widget.
//
// GUI thread only.
#pragma once

#include <widgets/lists/widgetrectdelegate.h>

class QAbstractItemView;

class DayHeaderDelegate : public WidgetRectDelegate
{
    Q_OBJECT
public:
    // Headers are the items with `dayRole` set; white: the project's records.
    DayHeaderDelegate(int dayRole, bool white, QObject *parent);

    bool isHeader(const QModelIndex &index) const;
    // Where a header paints, and its day text.
    QRect headerRect(const QAbstractItemView *view, const QModelIndex &index) const;
    QString headerText(const QModelIndex &index) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QRect headerRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    const int m_dayRole;
    const bool m_white;
};
