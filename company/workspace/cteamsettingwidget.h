// The settings dialog of one company. Its owner gets the editable page
// (rename, administrators, transfer, delete); everybody else the read-only
// page (name and administrators). The form is filled from the companies
// manager's cache at once and again whenever the company's details arrive;
// a read of the details that fails (refused, unanswered, without the
// company) says so under the form with "重试", which asks again.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/dialogs/cuserdialog.h>

#include <memory>

class CReadFailureRow;
class QGridLayout;
class QLabel;
class QPushButton;

namespace Ui {
class CTeamSettingWidget;
}

class CTeamSettingWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kEditableGridLimit = 420;
    static constexpr int kReadOnlyGridLimit = 500;

    explicit CTeamSettingWidget(QWidget *parent = nullptr);
    ~CTeamSettingWidget() override;

    void setTeamId(qint64 teamId);
    qint64 teamId() const { return m_teamId; }
    int currentPage() const;
    // Why the company's details did not come (empty while none failed).
    QString readFailure() const;

public slots:
    void onEditAdminGroup(const QList<qint64> &personIds);

private slots:
    void onSaveClicked();
    void onDeedClicked();
    void onDeleteClicked();
    void onDeleteTeam();
    void onDeedTeam(bool quit);
    void onResponseGetProjectDetial(qlonglong teamId);
    void onBtnBjglyClicked();

private:
    void reloadCompany();
    void readDetails();
    void showReadFailure(const QString &message);
    void addChip(QGridLayout *grid, QWidget *container, int limit, int &row, int &column, qint64 personId,
        const QString &name);
    void showSettingGuide();

    std::unique_ptr<Ui::CTeamSettingWidget> ui;
    qint64 m_teamId = 0;
    TaskBo m_company;
    int m_row = 0;
    int m_column = 0;
    int m_nameRow = 0;
    int m_nameColumn = 0;
    // The details came for this company since it was set.
    bool m_detailsRead = false;
    CReadFailureRow *m_failure = nullptr;
};
