// The company information menu under the workbench's settings button, for
// a member who does not own the company: "公司信息" opens the company
// settings (read-only for such a member), "退出公司" asks and then leaves the
// company the company page shows.
//
// GUI thread only.
#pragma once

#include <company/workspace/cteampopup.h>

#include <memory>

namespace Ui {
class CTdSettingSelectWidget;
}

class CTdSettingSelectWidget : public CTeamPopup
{
    Q_OBJECT
public:
    explicit CTdSettingSelectWidget(QWidget *parent = nullptr);
    ~CTdSettingSelectWidget() override;

    void openCompanyInfo();
    void confirmExit();

public slots:
    void onExitXmSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CTdSettingSelectWidget> ui;
};
