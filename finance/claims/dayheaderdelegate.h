// Paints the day headers of a day-grouped claim list (ClaimDayList) in the
// look of a day header form (DayHeaderLook): the day on a band with a line
// above and below; the claims of the day stay row widgets over their
// items. A header item carries no widget, so the headers between thousands
// of claims cost nothing to make or style. The view's own item look is
// painted first, the header where the view put a row widget.
//
// GUI thread only.
#pragma once

#include <widgets/lists/widgetrectdelegate.h>

#include <QColor>
#include <QMargins>

class QAbstractItemView;

// The look of a day header form, which the delegate paints in its place.
struct DayHeaderLook
{
    QColor band;
    QColor line; // 1 px above and below the band
    QColor text;
    int textPixelSize = 14;
    QMargins textMargins;

    // CSPJZWidget, the approvals page's day header: the day, 14 px #333333,
    // 30 px in, on a rgb(248, 248, 248) band between rgb(219, 219, 219) lines.
    static DayHeaderLook cspjzWidget();
    // CFQJZWidget, the claim lists' day header: CSPJZWidget's look.
    static DayHeaderLook cfqjzWidget();
    // CFQJZWidget after setWhiteBackground (the project's records): the same
    // on a white band.
    static DayHeaderLook cfqjzWidgetWhite();
};

class DayHeaderDelegate : public WidgetRectDelegate
{
    Q_OBJECT
public:
    // Headers are the items with `dayRole` set.
    DayHeaderDelegate(int dayRole, const DayHeaderLook &look, QObject *parent);

    bool isHeader(const QModelIndex &index) const;
    // Where a header paints, and its day text.
    QRect headerRect(const QAbstractItemView *view, const QModelIndex &index) const;
    QString headerText(const QModelIndex &index) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QRect headerRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    const int m_dayRole;
    const DayHeaderLook m_look;
};
