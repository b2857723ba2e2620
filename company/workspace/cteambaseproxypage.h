// A work type of the workbench: a light page that shows a loading picture
// and builds its real page (through CTeamPageFactory, by the work type's
// key) the first time it is activated while it holds a company, then
// forwards the ITeamPage operations to it. The workbench builds one proxy
// per work type at once; only the work types the user opens build pages.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>

#include <QString>
#include <QWidget>

#include <memory>

class CSpinner;

namespace Ui {
class CTeamBaseProxyPage;
}

class CTeamBaseProxyPage : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    // workType: the key of the real page (CTeamPageFactory::workTypeKey);
    // realObjectName: the object name the real page gets.
    CTeamBaseProxyPage(int workType, const QString &realObjectName, QWidget *parent = nullptr);
    ~CTeamBaseProxyPage() override;

    // Hands over the pending company, then activates the real page (built
    // at the first call).
    void activate() override;
    // Forwarded only once a company was set.
    void selectTab(int index) override;
    // Remembered; passed on at once only while the proxy is visible.
    void setTeamId(qint64 id) override;

    // The real page, built on the first call; null while it is being built
    // (a call from inside the page's own construction).
    virtual ITeamPage *realPage();

    int workType() const { return m_workType; }
    QWidget *realWidget() const { return m_realWidget; }
    qint64 pendingTeamId() const { return m_pendingTeamId; }

private:
    std::unique_ptr<Ui::CTeamBaseProxyPage> ui;
    CSpinner *m_spinner;
    const int m_workType;
    const QString m_realObjectName;
    QWidget *m_realWidget = nullptr; // child of "proxyworkpage"
    ITeamPage *m_realPage = nullptr;
    qint64 m_pendingTeamId = 0;
    bool m_building = false;
};
