// CDownloadWidget: the download list of the file assistant. Every download
// recorded in download_table, in two collapsible groups: running ("进行中":
// downloading, waiting, failed, in that order) and finished ("已完成", in
// the order they finished). It follows the download store's signals: a new
// record adds (or replaces) its row, a state report moves the row, a
// finished report moves it to the end of the finished group with its
// stored name, size and time. Progress reports of the web service (from its
// thread, queued here) show percent and speed on the row of their key.
//
// Rows are tree items carrying the download in item data; row widgets exist
// for the rows in view only (CVisibleRowWidgets), so 10,000 records show at
// once. Groups and rows are all kRowHeight high, and the tree knows it
// (uniformRowHeights): it finds the row at a position, and a row's place, at
// once rather than by adding up the heights of every row above. Deleting a row deletes its record and stops a
// transfer that still runs; the groups' buttons do so for a whole group; files on disk are never touched. GUI
// thread only.
#pragma once

#include <core/cdownloadfiledb.h>

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class CDownloadWidget;
}

class CDownloadFileItemWidget;
class CDownloadParentItemWidget;
class CVisibleRowWidgets;
class QTreeWidget;
class QTreeWidgetItem;

class CDownloadWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kKeyRole = Qt::UserRole + 1; // 257
    static constexpr int kGroupRole = Qt::UserRole + 6; // 262
    static constexpr int kRowHeight = 56;

    // `clock` gives milliseconds for the speed (a QElapsedTimer by default).
    explicit CDownloadWidget(QWidget *parent = nullptr, std::function<qint64()> clock = {});
    ~CDownloadWidget() override;

    QTreeWidget *tree() const;
    // The rows of a group (0 running, 1 finished), top to bottom, as keys.
    QStringList keys(int group) const;
    QTreeWidgetItem *itemOfKey(const QString &key) const;
    // The row widget of a key when the row is in view.
    CDownloadFileItemWidget *rowWidget(const QString &key);
    CDownloadParentItemWidget *header(int group) const;
    bool isEmptyPageShown() const;
    int rowWidgetCount() const;

public slots:
    void onAddDownLoadItem(const DownloadFileInfo &info);
    void onDelItem(const QString &key);
    void onStateupdated(const QString &key, int state);
    void onClearClicked(int group);
    void onItemClicked(QTreeWidgetItem *item, int column);
    void onSpeedDisplay(const QString &key, qint64 received, qint64 total);
    void onReload(const QString &key);

private:
    struct Meter
    {
        qint64 tick = -1; // the clock at the last report; -1 none yet
        qint64 bytes = 0; // received at the last speed computation
    };

    void addGroup(const QString &title, int group);
    void addRow(const DownloadFileInfo &info);
    void refreshGroups();
    void insertSorted(QTreeWidgetItem *group, QTreeWidgetItem *row);
    void removeRowByKey(const QString &key, bool deleteRecord);
    void removeRow(QTreeWidgetItem *row, bool deleteRecord);
    void loadRows();
    void moveToFinished(const QString &key);
    void updateRunningRow(const QString &key, int state);
    void setShownState(QTreeWidgetItem *row, int state);
    void fillRow(CDownloadFileItemWidget *row, QTreeWidgetItem *item);

    std::unique_ptr<Ui::CDownloadWidget> ui;
    std::array<QTreeWidgetItem *, 2> m_groups {};
    std::array<CDownloadParentItemWidget *, 2> m_headers {};
    QHash<QString, QTreeWidgetItem *> m_rows; // key -> row item
    QHash<QString, Meter> m_meters;
    CVisibleRowWidgets *m_visible = nullptr;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
};
