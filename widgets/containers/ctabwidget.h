// The tab container of the project page: each tab shows a picture that
// changes when the tab is current, and every tab page that implements
// ITabWidget is told the project id and whether it is the active tab.
#pragma once

#include <QString>
#include <QTabWidget>

class CTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit CTabWidget(QWidget *parent = nullptr);

    void setupTabIcons();
    void updateTabIcons(int currentIndex);
    void activateTab(int currentIndex);
    void setProjectId(qint64 projectId);
    // Tells one page the project, as setProjectId tells them all (a page
    // made after the project was set).
    void setPageProjectId(int index, qint64 projectId);
    void selectTab(int index);
    void setTabActiveAt(int index, bool active);

    // Tabs past the seventh take the seventh tab's pictures.
    QString normalIcon(int index) const;
    QString currentIcon(int index) const;

public slots:
    void tabBarClicked(int index);

private:
    QString m_normalIcons[7];
    QString m_currentIcons[7];
};
