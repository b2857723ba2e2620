// CTeamFilesWidget: the company workbench's files page: the company's name
// and manager above its documents page. The title follows the company
// manager's record of the company each time it is fetched. Shown again, it
// asks again for a list that did not come. GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QWidget>

class CTeamWJPage;
class QLabel;

class CTeamFilesWidget : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    explicit CTeamFilesWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;
    CTeamWJPage *documentsPage() const { return m_page; }
    QString titleText() const;
    QString managerText() const;

private slots:
    void onResponseUpdateTeam(qlonglong id);

private:
    void refreshTitle();

    qint64 m_companyId = 0;
    QLabel *m_name;
    QLabel *m_manager;
    CTeamWJPage *m_page;
};
