// The dialog in which a company's administrators are chosen ("设置" of the
// company settings and organisation pages). "确定" sends the picked list
// through the departments manager and waits for the service: on success it
// reports the list (signal_editAdminGroup) and closes; when the service
// refuses, or no answer comes (network failure, time-out), it shows the
// error and stays open with the picks and "确定" usable again, so that
// nothing is lost and the user can try again. Opened through ShowWidgetByName; closes itself.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QVariantMap>

class CTeamItemSelectWidget;

namespace Ui {
class CTeamManagerMemberWidget;
}

class CTeamManagerMemberWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CTeamManagerMemberWidget(QWidget *parent = nullptr);
    ~CTeamManagerMemberWidget() override;

    void setTeamId(qint64 id);
    qint64 teamId() const { return m_teamId; }
    CTeamItemSelectWidget *picker() const;
    bool isSaving() const { return m_saving; }

signals:
    void signal_editAdminGroup(QList<qint64> ids);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();
    void onResponseEditAdminGroup(qint64 companyId, bool ok, const QString &message);
    void onRequestFailed(int type, const QVariant &tag, int code);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The save has ended: "确定" can be pressed again.
    bool endSaving(const QVariant &tag);

    Ui::CTeamManagerMemberWidget *ui;
    qint64 m_teamId = 0;
    bool m_saving = false;
    QList<qint64> m_savingIds;
};
