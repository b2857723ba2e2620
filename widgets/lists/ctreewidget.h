// A tree with a loading row at the end of a level and paging by scrolling
// (reachedBottom). It is loading from showLoadingItem to the next
// removeLoadingItem; the loading row's spinner turns meanwhile. While it is
// loading, scrolling to the bottom does not emit reachedBottom again.
#pragma once

#include <QTreeWidget>

class QScrollBar;

class CTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    // Role 257 of a "加载更多" row carries this value.
    static constexpr int MoreItemTag = 107;

    explicit CTreeWidget(QWidget *parent = nullptr);
    ~CTreeWidget() override;

    void setLoadMoreEnabled(bool enabled);
    bool isLoading() const;
    void showLoadingItem(QTreeWidgetItem *parent);
    void removeLoadingItem(QTreeWidgetItem *parent);
    void addMoreItem(QTreeWidgetItem *parent);

signals:
    void reachedBottom();

public slots:
    void onSliderChanged(int value);

private:
    QWidget *makeRowWidget(bool spinner, const QString &text);
    QTreeWidgetItem *appendItem(QTreeWidgetItem *parent);

    QScrollBar *m_vScrollBar = nullptr;
    bool m_loadMoreEnabled = false;
    bool m_loading = false;
};
