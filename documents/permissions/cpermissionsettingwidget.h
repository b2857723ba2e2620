// CPermissionSettingWidget: the dialog "文件权限" in which a member switches
// the permission protection of one document on or off and, while it is on,
// decides for every other member of the document's project or company
// whether the document is visible to them and whether it is read-only for
// them. The rows are the owner's members but the user, the document's owner
// and members whose relation to the owner gives no say (types 0, 1, 12, 13).
//
// The current permissions are read from the service when the document is
// set; nothing is written until they have arrived (a failed read, refused,
// malformed or unanswered, says so beside the buttons with "重新读取", and
// the dialog stays unconfirmable), so that a confirmation never switches
// off a protection the dialog has not seen. Protection on with no member
// row is refused: empty lists would open the document to everyone.
// GUI thread only; the answer reaches it queued from the web service.
#pragma once

#include <core/records/documentrecords.h>
#include <data/documents/documentrequests.h>
#include <widgets/controls/cstatebutton.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QPoint>

class CReadOnlyItemWidget;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

class CPermissionSettingWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CPermissionSettingWidget(QWidget *parent = nullptr);

    // 0 a project, 5 a company; before setArcId.
    void setOwner(qint64 ownerId, int ownerKind);
    void setArcId(qint64 arcId);

    bool isProtectionShown() const;
    bool hasPermissions() const { return m_fetched; }
    QList<CReadOnlyItemWidget *> memberRows() const;
    CReadOnlyItemWidget *headerRow() const { return m_header; }
    // The payload a confirmation sends now; false when it sends nothing
    // (with the tip that says why).
    bool payload(PermissionRequest &out, QString &refusal) const;
    // Why the current permissions are not there (empty while reading or read).
    QString readFailure() const { return m_readFailure; }

public slots:
    void onResponseGetArcPermission(qint64 arcId, const ArcPrivilegeBean &privileges);
    void onSignalStateChanged0(ButtonState state);
    void onSignalStateChanged1(ButtonState state);
    void onSignalPermStateChanged(qint64 memberId, qint32 column, qint32 state);
    void onBtnOkClicked();
    // Asks the service for the document's current permissions (again).
    void readPermissions();

private:
    void buildForm();
    void loadMembers();
    void refreshHeaderStates();
    void setColumnForAll(int column, int state);
    void showProtectionPage(bool fromReply);
    void showOpenPage();
    void showReadFailure(const QString &message);

    qint64 m_ownerId = 0;
    int m_ownerKind = 0;
    qint64 m_arcId = 0;
    bool m_fetched = false;
    QString m_readFailure;
    ArcPrivilegeBean m_privileges;
    QPoint m_rememberedPos;
    QStackedWidget *m_pages;
    CStateButton *m_offSwitch;
    CStateButton *m_onSwitch;
    QWidget *m_members;
    CReadOnlyItemWidget *m_header;
    QListWidget *m_list;
    QLabel *m_readState;
    QPushButton *m_reread;
};
