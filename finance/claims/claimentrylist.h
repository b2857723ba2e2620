// The expense entries of a claim dialog ("报销明细" and "申请报销"): a
// bordered white panel with the entries' header row over their rows, or over
// an empty page (a picture over a text) when there are none. Rows are kept
// by entry id: a new set of entries refills the rows that stay in place,
// drops the others and appends the new ones; each list item carries its
// entry's id and amount.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/lists/clistwidget.h>

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class CZmInfoItem;
class QListWidgetItem;
class QStackedWidget;

class ClaimEntryList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kIdRole = CListWidget::RecordIdRole;
    static constexpr int kMoneyRole = Qt::UserRole + 23;

    ClaimEntryList(const QString &emptyPicture, const QString &emptyText, QWidget *parent);

    // Called on every new row before it shows its entry.
    void setRowSetup(std::function<void(CZmInfoItem *)> setup) { m_setup = std::move(setup); }
    void setEntries(const QList<AccountRecordBean> &entries);

    CZmInfoItem *header() const { return m_header; }
    CListWidget *list() const { return m_list; }
    CZmInfoItem *row(qint64 entryId) const;
    // Entry ids in list order.
    QList<qint64> rowIds() const;
    bool emptyPageShown() const;
    void setEmptyPageShown(bool shown);

private:
    std::function<void(CZmInfoItem *)> m_setup;
    CZmInfoItem *m_header;
    QStackedWidget *m_stack;
    CListWidget *m_list;
    QMap<qint64, QListWidgetItem *> m_rows;
};
