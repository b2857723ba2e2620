// CRecycleBinTableWidget: the recycle bin's table: one page of 30 deleted
// documents of the drive (owner 0), a project or a company, the pager, and
// the flows of the operation bar: download and copy back (after the
// authority check), delete permanently (after the contains-other check for
// projects and companies unless the user administers them, then a
// confirmation). Each flow acts on the documents that were checked when it
// started, whatever is checked by the time the answer or the confirmation
// comes. Answers are taken only while the table is visible.
// GUI thread only; the hub's page is read through its copying accessor.
#pragma once

#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class CRecycleBinTableWidget;
}
class CRecycleBinExplorerWidget;
class CFlipOverWidget;

class CRecycleBinTableWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    // This table's number in the answers of the selection checks.
    static constexpr int kPageType = 2;

    explicit CRecycleBinTableWidget(QWidget *parent = nullptr);
    ~CRecycleBinTableWidget() override;

    virtual void loadScope(qint64 ownerId, int listKind);
    virtual void setCurrentPage(int page);
    virtual void showPage();
    virtual void refreshList();
    void setAdminFlag(bool admin) { m_admin = admin; }
    // Empties the bin of the scope (after the user confirmed).
    void clearBin();

    CRecycleBinExplorerWidget *explorer() const;
    CFlipOverWidget *pager() const;
    int total() const { return m_total; }
    // The document kind of the scope's requests: 1 the drive, 0 otherwise.
    int docKind() const { return m_ownerId == 0 ? 1 : 0; }

signals:
    void signal_currentpagechanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onCurrentPageChanged(int page);
    void onBtnClicked(int operation);
    void onResponseGetRecycleBinFileList(qlonglong);
    void onResponseDeleteRecycleBinFiles(qlonglong);
    void onResponseClearRefused(const QString &message);
    void onResponseCheckCopyFiles(int ywid, int pagetype, bool answer);
    void onResponseCheckContainsOther(int ywid, int pagetype, bool answer);
    void onCheckRefused(int ywid, int pagetype, const QString &message);
    void onDeleteDocument(const QList<qint64> &ids);
    void onContinueDelete();

private:
    void requestPage();
    QList<qint64> selectedIds() const;
    void continueCopyOrDownload(int ywid, const QList<qint64> &ids);
    void downloadSelection(const QList<qint64> &ids);
    void copySelection(const QList<qint64> &ids);

    std::unique_ptr<Ui::CRecycleBinTableWidget> ui;
    bool m_pendingFill = false;
    bool m_pendingDelete = false;
    bool m_admin = false;
    qint64 m_ownerId = 0;
    int m_total = 0;
    // The documents each waiting flow acts on.
    QList<qint64> m_copyIds;
    QList<qint64> m_downloadIds;
    QList<qint64> m_deleteIds;
};
