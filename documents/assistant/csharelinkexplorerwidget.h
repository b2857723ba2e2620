// CShareLinkExplorerWidget: the list of the user's share links in the file
// assistant, newest first, with a title bar that selects rows and offers
// "下载" and "取消分享" for the selection. Rows are built from the share
// centre's cache at the paint after setShareId; links cancelled on the
// service (deleteShare not 0) are left out. Cancelling hides the rows at
// once; they go for good when the share centre confirms and come back when
// it refuses. A password switch shows its new state when the service
// answers, and goes back when it refuses.
//
// Rows are list items carrying the link's id, type and check; row widgets
// exist for the rows in view only (CVisibleRowWidgets), so 10,000 links
// show at once. GUI thread only.
#pragma once

#include <core/records/documentrecords.h>
#include <widgets/lists/irollloadwidget.h>

#include <QHash>
#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class CShareLinkExplorerWidget;
}

class CListWidget;
class CShareItemWidget;
class CVisibleRowWidgets;
class QListWidgetItem;

class CShareLinkExplorerWidget : public QWidget, public IRollLoadWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1; // 257
    static constexpr int kTypeRole = Qt::UserRole + 6; // 262
    static constexpr int kCheckedRole = Qt::UserRole + 20;
    static constexpr int kRowHeight = 65;

    explicit CShareLinkExplorerWidget(QWidget *parent = nullptr);
    ~CShareLinkExplorerWidget() override;

    // Rebuilds the rows from the cache at the next paint.
    virtual void setShareId(qint64 id);
    qint64 shareId() const { return m_shareId; }
    // True from setShareId until the paint that rebuilds the rows.
    bool isRebuildPending() const { return m_rebuildPending; }

    void setRollLoadEnabled(bool enabled) override;
    void showRollLoading() override;
    void hideRollLoading() override;
    // A page that did not come: its reason and "重试" (signal_retry).
    void showRollFailure(const QString &text);

    // The service answered a password switch: the row shows the cached
    // state, with its tip unless `refused`.
    void refreshLockState(qint64 id, bool refused = false);
    // Cancels the selected links in one request.
    void cancelSelected();

    CListWidget *listWidget() const;
    // The ids shown, top to bottom, and those selected.
    QList<qint64> shownIds() const;
    QList<qint64> selectedIds() const;
    CShareItemWidget *rowWidget(qint64 id);
    bool isEmptyPageShown() const;
    bool areBulkButtonsShown() const;
    QString selectionText() const;
    int rowWidgetCount() const;

signals:
    void signal_clicked(int operation);
    void signal_reachedbottom();
    void signal_retry();
    void signal_clickfilename(qint64 id);
    void signal_dbclickfilename(qint64 id);

public slots:
    void itemClicked(QListWidgetItem *item);
    void itemDoubleClicked(QListWidgetItem *item);
    void onCheckAllStateChanged(bool checked);
    void onCheckStateChanged(int state);
    void onDeleteItem(qint64 id);
    void onShowStyleMessage(const QString &text);
    void onCancelAnswered(const QList<qint64> &ids, bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void fillRow(CShareItemWidget *row, QListWidgetItem *item);
    void setChecked(QListWidgetItem *item, bool checked);
    int shownCount() const;
    void hideForCancel(const QList<qint64> &ids);
    void showEmptyPageIfNeeded();

    std::unique_ptr<Ui::CShareLinkExplorerWidget> ui;
    CVisibleRowWidgets *m_visible = nullptr;
    QHash<qint64, QListWidgetItem *> m_items;
    QHash<qint64, ShareLinkRecord> m_records;
    qint64 m_shareId = 0;
    bool m_rebuildPending = false;
    const QString m_noSelectionText = QStringLiteral("全选");
    const QString m_selectionText = QStringLiteral("已选择%1个文件");
};
