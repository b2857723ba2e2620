// CMyDocWidget: the "我的云盘" tab of the copy-to dialog and, in file mode,
// of the cloud-file chooser. A breadcrumb over a list of the open folder's
// entries (folders only, files too in file mode); the open folder is the
// copy target, the checked rows are the picked documents. Entries come from
// the document hub's cache at once and again when the listing reply comes;
// a newly entered folder fills the list not shown, which then slides in.
// GUI thread only; the hub's replies arrive queued.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CMyDocWidget;
}
class QListWidget;
class QListWidgetItem;
class QMovie;

class CMyDocWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kRootId = 1;

    explicit CMyDocWidget(QWidget *parent = nullptr);
    ~CMyDocWidget() override;

    // The tab interface of the copy-to dialog.
    void reload();
    qint64 currentFolderId() const { return m_currentFolder; }
    void checkedIds(QList<qint64> &out);
    void setFileMode(bool on) { m_fileMode = on; }

    bool isWaiting() const { return m_waiting; }
    QListWidget *shownList() const;

public slots:
    void on_MyDocList_itemClicked(QListWidgetItem *item);
    void on_MyDocList_2_itemClicked(QListWidgetItem *item);
    void onResponseGetDocument(qlonglong folderId);
    void onDirPathClicked(qlonglong folderId);
    void onItemClicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QListWidget *activeList() const;
    void requestFolder();
    bool fillList(qint64 folderId, QListWidget *list, bool showEmpty);
    bool openFolder(qint64 id, bool request, QListWidget *list);
    void enterFrom(QListWidgetItem *item, QListWidget *hidden);
    void showPath(qint64 folderId);

    std::unique_ptr<Ui::CMyDocWidget> ui;
    qint64 m_currentFolder = kRootId;
    bool m_fileMode = false;
    bool m_secondActive = false;
    bool m_pendingNavigation = false;
    qint64 m_pendingFolder = -1;
    bool m_waiting = false;
    // The wait is for a page asked after this moment: an earlier request's end
    // (one this list asked again over, or another list's) is not its answer.
    quint64 m_waitAfter = 0;
    QMovie *m_movie = nullptr;
};
