// The company workbench's stand-in inside the company page: a loading
// picture until the company page first talks to the workbench, which it
// then builds and shows; from then on it passes every call straight through.
// It lets the company page be built without building the workbench.
//
// GUI thread only.
#pragma once

#include <app/mainpages/imainpage.h>

#include <QWidget>

#include <memory>

class CTeamWorkTablePage;
class CSpinner;

namespace Ui {
class CTeamWorkTableProxyPage;
}

class CTeamWorkTableProxyPage : public QWidget
{
    Q_OBJECT
public:
    explicit CTeamWorkTableProxyPage(QWidget *parent = nullptr);
    ~CTeamWorkTableProxyPage() override;

    // The workbench, built on the first call.
    CTeamWorkTablePage *workTablePage();
    bool hasWorkTablePage() const { return m_workTable != nullptr; }

    void switchTeam(qint64 teamId);
    void navigate(const NavigateParam &param);
    void selectWorkType(int workType, int subIndex);

private:
    std::unique_ptr<Ui::CTeamWorkTableProxyPage> ui;
    CSpinner *m_spinner;
    CTeamWorkTablePage *m_workTable = nullptr;
};
