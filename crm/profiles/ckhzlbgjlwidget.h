// The change log of one customer profile ("变更记录"): a timeline of who
// created the profile and who changed what, newest first. Entries are kept
// by id (a later answer with a known id updates that row); rows are rebuilt
// once per burst of answers, from the event loop.
//
// GUI thread only.
#pragma once

#include <core/records/activityrecords.h>
#include <data/syncbehaviour.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QHash>
#include <QList>
#include <QVariant>
#include <QVariantMap>

class CLabel;
class DeferredRefresh;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CKhzlBgjlItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCreated = syncbehaviour::kCustomerMade;
    static constexpr int kDesignedHeight = 146;

    explicit CKhzlBgjlItem(QWidget *parent = nullptr);

    void setEntry(const BehSummaryBean &entry);
    // 0 first (newest), 1 middle, 2 last, 3 the only entry.
    void setTimelinePosition(int position);
    int timelinePosition() const { return m_position; }
    // The row height of an entry kind.
    static int heightOf(int behType);

    QLabel *dateLabel() const { return m_date; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QWidget *messageBox() const { return m_messageBox; }
    QLabel *dot() const { return m_dot; }

private:
    int m_position = 1;
    QFrame *m_lineUp;
    QFrame *m_lineDown;
    QLabel *m_dot;
    QLabel *m_date;
    CLabel *m_icon;
    QLabel *m_title;
    QWidget *m_messageBox;
    QLabel *m_message;
};

class CkhzlBgjlWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CkhzlBgjlWidget(QWidget *parent = nullptr);

    void setCustomerId(qint64 customerId);
    void loadCustomerProcess(qint64 customerId) { setCustomerId(customerId); }
    qint64 customerId() const { return m_customerId; }

    QListWidget *listWidget() const { return m_list; }
    // The rows from top to bottom.
    QList<CKhzlBgjlItem *> rows() const;

public slots:
    void onResponseGetKhzlBgjlList(qint64 customerId, bool ok, const QList<BehSummaryBean> &entries);

private:
    void syncRows();

    qint64 m_customerId = 0;
    QList<BehSummaryBean> m_entries;
    QHash<qint64, QListWidgetItem *> m_items;
    QListWidget *m_list;
    QPushButton *m_close;
    DeferredRefresh *m_deferred;
};
