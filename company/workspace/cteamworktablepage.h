// The company workbench: on the left the company header (settings and
// switch buttons) over the work-type list, a strip that folds the column
// away, and on the right one proxy page per work type. It keeps its own copy
// of the company (workTeamId), gives it to every page, starts the company's
// first requests and opens the company settings, information menu,
// switcher and new-company dialog.
//
// GUI thread only.
#pragma once

#include <app/guide/cbubguidwidget.h>
#include <app/mainpages/imainpage.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class CTdSettingSelectWidget;
class CTeamSwitchWidget;
class CTeamWorkItemListWidget;
class QStackedWidget;

namespace Ui {
class CTeamWorkTablePage;
}

class CTeamWorkTablePage : public QWidget
{
    Q_OBJECT
public:
    // The company the workbench shows; -1 until the first company.
    static qint64 workTeamId;

    // Stack index of a work type; 0 (the empty page) for codes without a page.
    static int stackIndexOfWorkType(int workType);

    explicit CTeamWorkTablePage(QWidget *parent = nullptr);
    ~CTeamWorkTablePage() override;

    void setTeam(qint64 teamId);
    void applyNavigate(const NavigateParam &request);
    void selectWorkType(int type, int tab);

    CTeamWorkItemListWidget *workTypeList() const;
    QStackedWidget *pageStack() const;
    CTeamSwitchWidget *switchWidget() const { return m_switch; }
    CTdSettingSelectWidget *infoMenu() const { return m_infoMenu; }
    // The workbench guide while it runs (shown once per user).
    CBubGuidWidget *guide() const { return m_guide; }

private slots:
    void onWorkTypeItemClicked(int type);
    void onStretchClicked();
    void onSettingClicked();
    void onSwitchClicked();
    void onSwitchTeamClicked(qint64 teamId);
    void onCreateTeamClicked();
    void onResponseGetProjectDetial(qlonglong teamId);
    void onResponseDeedGs(qlonglong teamId);
    void onResponseComingRequestMessage(int category, qlonglong id, qlonglong teamId, const QVariant &data);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showStackPage(int index);
    void placeBelow(QWidget *popup, QWidget *button);
    void showGuide();

    std::unique_ptr<Ui::CTeamWorkTablePage> ui;
    CTeamSwitchWidget *m_switch = nullptr; // top-level, owned here
    CTdSettingSelectWidget *m_infoMenu = nullptr; // top-level, owned here
    QPointer<CBubGuidWidget> m_guide; // deletes itself when closed
    bool m_guideWaiting = false; // due while the workbench was hidden
    // The company's statistics are asked for at the first details of each
    // showing, not again at every details answer somebody else asked for.
    bool m_statisticsWanted = false;
};
