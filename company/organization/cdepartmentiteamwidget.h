// The header row of the department view: the department's name with its
// member count, its manager, a refresh button and "部门操作". It also carries
// out every department and member operation chosen in the operations menu
// (rename, delete with or without the members, add members, batch
// operations, move or remove a member, set or remove the department
// manager), always in the company handed down by its view.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>

#include <QWidget>

class CElidedLabel;
class CLineEdit;
class QPushButton;

class CDepartmentIteamWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    explicit CDepartmentIteamWidget(QWidget *parent = nullptr);

    void setTeamId(qint64 teamId) { m_teamId = teamId; }
    qint64 teamId() const { return m_teamId; }
    void setDepartment(const MemberGroupBean &department);
    // Runs a menu action (0 to 7) on the department or on the person `id`.
    void runSetting(int action, qint64 id);
    int operationFlags() const { return m_flags; }
    qint64 departmentId() const { return m_departmentId; }

    CLineEdit *renameEdit() const { return m_renameEdit; }
    QPushButton *operationButton() const { return m_btnBmcz; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    CElidedLabel *nameLabel() const { return m_nameLabel; }

signals:
    void signal_expand(int expanded);
    void signal_controlclicked(int flags);

public slots:
    void showRenameEdit(bool show);

private slots:
    void onEditingFinished();
    void onBmczClicked();
    void onRefreshClicked();
    void onExpandClicked();
    void onDeleteDpt();
    void onOnlyDeleteDpt();
    void onMoveToDpt(qint64 dstdptid);
    void onDeleteBmcy();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateOperationFlags(const MemberGroupBean &department);
    void handleScbm();
    void handleTjbmcy();
    void handlePlczcy();
    void handleYdyg();
    void handleScyg();
    void handleSwbmfzr();
    void handleJcbmfzr();
    void deleteDepartment(bool keepMembers);
    // The company record for a check of rights; the tip "获取公司信息失败"
    // when it is not cached.
    bool companyRecord(TaskBo &out) const;
    void refuse(const QString &text, qint64 managerId);

    qint64 m_teamId = 0;
    qint64 m_departmentId = 0;
    QString m_departmentName;
    int m_flags = 0;
    bool m_expanded = false;
    qint64 m_targetId = 0;

    QPushButton *m_expandButton;
    CElidedLabel *m_nameLabel;
    QWidget *m_managerBox;
    CElidedLabel *m_managerLabel;
    QPushButton *m_refreshButton;
    QPushButton *m_settingButton;
    QPushButton *m_membersButton;
    QPushButton *m_btnBmcz;
    CLineEdit *m_renameEdit;
};
