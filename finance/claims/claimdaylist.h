// The day-grouped claim list of the project's reimbursement records and of
// the company page of the claims the user initiated: one list holding a
// header per day and a row per claim under it, days from old to new and
// claims of a day by id. setClaims reconciles the list with a new set of
// claims: rows are kept by claim id and refilled in place, headers by day,
// days without claims go. Row widgets exist only for the claims in view and
// a few around them, so thousands of claims list at once; those that scroll
// away are kept and refilled for the rows that come into view. The day
// headers are painted (DayHeaderDelegate), and the list carries the one
// sheet of its rows.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <finance/claims/dayheaderdelegate.h>

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class CFQJZItem;
class CListWidget;
class LazyRowWidgets;
class QListWidgetItem;

class ClaimDayList : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kDayRole = Qt::UserRole + 2;

    struct Look
    {
        int headerHeight = kRowHeight;
        DayHeaderLook header = DayHeaderLook::cfqjzWidget();
        // Claims of a day separated by a line, the last one joining the next
        // header, the list closed by the outer line.
        bool joinedBorders = false;
        // Called on every new row widget before it shows its claim.
        std::function<void(CFQJZItem *)> prepareRow;
        // Makes the row widgets in place of CFQJZItem (an IClaimRow, made
        // with the list's viewport as parent).
        std::function<QWidget *(QWidget *viewport)> makeRow;
        // The looks of those rows (CFQJZItem's when empty); the list takes
        // them once.
        QString rowStyleSheet;
    };

    ClaimDayList(CListWidget *list, Look look);

    void setClaims(const QList<ApprovalSheetBean> &claims);
    int count() const;
    bool hasClaim(qint64 claimId) const { return m_rows.contains(claimId); }
    ApprovalSheetBean claim(qint64 claimId) const { return m_claims.value(claimId); }

    // Widgets of items in view; null for others.
    CFQJZItem *row(qint64 claimId) const;
    QWidget *rowWidget(qint64 claimId) const;
    // The header item of a day, null when the day has no claims.
    QListWidgetItem *headerItem(const QString &day) const { return m_headers.value(day); }
    DayHeaderDelegate *headerDelegate() const { return m_headerDelegate; }
    // The items from top to bottom: a day text for a header, the claim id
    // as decimal text for a row.
    QStringList itemOrder() const;
    LazyRowWidgets *lazy() const { return m_lazy; }

signals:
    void claimClicked(qint64 claimId);

private:
    QWidget *makeWidget(QListWidgetItem *item);
    bool refill(QWidget *widget, QListWidgetItem *item);
    void applyBorders(int row, QWidget *widget) const;
    void dropItem(QListWidgetItem *item);

    CListWidget *m_list;
    Look m_look;
    LazyRowWidgets *m_lazy;
    DayHeaderDelegate *m_headerDelegate;
    QMap<qint64, QListWidgetItem *> m_rows;
    QMap<QString, QListWidgetItem *> m_headers;
    QHash<qint64, ApprovalSheetBean> m_claims;
};
