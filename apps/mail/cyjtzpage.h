// CYjtzPage: the apps page's "邮件通知" page. It shows the mail address bound
// to the account with "添加" or "修改" (the binding dialog) and "解绑" (after a
// confirmation), and, while an address is bound, the two notice switches.
// Everything lives in CEmailManager: each display reads the settings anew
// and the page redraws whenever the manager announces them. A switch sends
// both values; when the service refuses, both spring back to what the
// manager holds and the service's message shows. GUI thread only.
#pragma once

#include <apps/stackpages/iyingyongpage.h>
#include <widgets/controls/cstatebutton.h>

#include <QWidget>

class QLabel;
class QPushButton;

class CYjtzPage : public QWidget, public IYingyongPage
{
    Q_OBJECT
public:
    explicit CYjtzPage(QWidget *parent = nullptr);

    void showPage(int subIndex) override;

    QLabel *emailLabel() const { return m_email; }
    QPushButton *bindButton() const { return m_bind; }
    QPushButton *unbindButton() const { return m_unbind; }
    QWidget *noticeBlock() const { return m_notices; }
    CStateButton *companySwitch() const { return m_company; }
    CStateButton *workSwitch() const { return m_work; }

public slots:
    void onResponseGetEmailSetting(bool success);
    void onBtnTjyxClicked();
    void onBtnJbClicked();
    void onJbSelected();
    void onBtnTzszClicked(ButtonState state);

private slots:
    void onRefused(int type, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    void refreshEmailSetting();
    // The switches as the manager holds them.
    void restoreSwitches();
    QWidget *addNoticeRow(QWidget *parent, CStateButton **button, const char *name, const QString &label,
        const QString &description);

    QLabel *m_email = nullptr;
    QPushButton *m_bind = nullptr;
    QPushButton *m_unbind = nullptr;
    QWidget *m_notices = nullptr;
    CStateButton *m_company = nullptr;
    CStateButton *m_work = nullptr;
};
