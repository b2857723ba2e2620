// CXmmbPage: the project templates page of the apps page: the categories of
// one kind (the member's own or the system's) on the left, the templates of
// the chosen category as cards on the right. Only the member's own kind has
// the "添加类目" header. Every showing asks the service for the categories
// again. GUI thread only.
#pragma once

#include <apps/stackpages/iyingyongpage.h>

#include <QWidget>

class CXmmbItemsWidget;
class CXmmbTypeListWidget;
class QPushButton;

class CXmmbPage : public QWidget, public IYingyongPage
{
    Q_OBJECT
public:
    explicit CXmmbPage(QWidget *parent = nullptr);

    // -1 and 0: the member's own templates; any other value the system's.
    void showPage(int kind) override;

    int kind() const { return m_kind; }
    CXmmbTypeListWidget *categoryList() const { return m_list; }
    CXmmbItemsWidget *grid() const { return m_grid; }
    QWidget *addHeader() const { return m_header; }
    QPushButton *addButton() const { return m_add; }

public slots:
    void onTjlmClicked();
    void onXmmbTypeClicked(qint64 categoryId);

private:
    int m_kind = 0;
    QWidget *m_header = nullptr;
    QPushButton *m_add = nullptr;
    CXmmbTypeListWidget *m_list = nullptr;
    CXmmbItemsWidget *m_grid = nullptr;
};
