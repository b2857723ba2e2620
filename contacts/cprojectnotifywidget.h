// The project and company notices of the notification centre: the project
// activity records the message store (CMessageDB, kind 3) loads from the
// service, newest first, paged in as the user scrolls down. A click asks the
// service whether the user may enter the project or company, and opens its
// page in the main window when so.
//
// The rows are rebuilt from the store at the next paint after the store
// reports new messages (several reports, one rebuild); a record keeps its
// row until the list is cleared. Every record has a list item (its data are
// the row's sort key and what to open); row widgets exist only for the rows
// in view and a few around them, so a long list stays light; those that
// scroll away are kept and show the rows that come into view.
//
// A notice that carries a document review still waiting for the user's
// decision (the store holds the review under the notice's id) shows "同意"
// and "拒绝"; they open the review decision dialog. Once the decision is
// sent the row drops its controls.
// GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>
#include <contacts/imessagepage.h>
#include <core/records/activityrecords.h>

#include <QMap>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class CProjectNotifyWidget;
}

class CListWidget;
class CNewsItemWidget;
class LazyRowWidgets;
class PagedRecordList;
class QListWidgetItem;

class CProjectNotifyWidget : public QWidget, public IMessagePage
{
    Q_OBJECT
public:
    static constexpr int kRecordIdRole = Qt::UserRole + 1;
    static constexpr int kObjectIdRole = Qt::UserRole + 8;
    static constexpr int kCategoryRole = Qt::UserRole + 20;
    static constexpr int kKindRole = Qt::UserRole + 24;
    static constexpr int kRowHeight = 58;
    static constexpr int kRowMinimumWidth = 360;
    // The row widgets of a screen are at most its rows and twice this.
    static constexpr int kRowMargin = 6;

    explicit CProjectNotifyWidget(QWidget *parent = nullptr);
    ~CProjectNotifyWidget() override;

    void reloadPage(int, int) override;
    void activatePage(int) override;
    // The rows whose notice is still unread.
    int unreadCount() override;
    void clearAll() override;
    void markAllRead() override;

    // The navigation a record asks for. False when it opens nothing: a
    // project deleted by an administrator, or an object without a page.
    static bool navigationFor(int category, qint64 objectId, int kind, NavigateParam &param);

    CListWidget *listWidget() const;
    bool showsEmptyPage() const;
    int rowWidgetCount() const;
    CNewsItemWidget *rowWidget(qint64 recordId) const;
    // The notice carries a review that still awaits the user's decision.
    bool isPendingReview(qint64 recordId) const;

public slots:
    void onResponseGetProjectMessage();
    void onResponseUpdateDocStatus(qlonglong id, int status);
    // The answer to an entry check (the tag IsGoIntoXm returned, with its
    // serial; the manager's code: 0 when the user may enter).
    void onResponseEntryChecked(const QVariantMap &asked, int code);
    void onReachedBottom();
    void onListWidgetItemClicked(QListWidgetItem *item);
    void onItemClicked(qint64 id, int action);
    // The review decision dialog sent its decision on the notice.
    void onSlotJudge(int mode, qint64 auditId, const QString &opinion);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openItem(QListWidgetItem *item);
    void removeAllRows();
    QWidget *makeRowWidget(QListWidgetItem *item);
    // Shows the row's record in a row widget, new or kept from another row.
    bool fillRowWidget(CNewsItemWidget *row, QListWidgetItem *item) const;
    void openReviewDecision(qint64 auditId, int mode);

    std::unique_ptr<Ui::CProjectNotifyWidget> ui;
    bool m_reloadPending = false;
    // The pages asked for, their answers and failures, the empty page.
    PagedRecordList *m_paging = nullptr;
    QMap<qint64, QListWidgetItem *> m_shownRows;
    QMap<qint64, BehSummaryBean> m_records; // of the rows
    QSet<qint64> m_unread;
    QSet<qint64> m_decided; // reviews decided here, before the store knows it
    LazyRowWidgets *m_rows = nullptr; // the row widgets near the view
    QListWidgetItem *m_currentItem = nullptr;
    bool m_entryCheckPending = false;
    QVariant m_entryCheckSerial;
};
