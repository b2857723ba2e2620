// CCreateProjectWidget: the new-project dialog. One form serves a project of
// the user or of a company chosen in the dialog, a project of a company fixed
// by the caller (setCompany) and a sub-project of the open project
// (setParentProject). It posts the create request itself and waits for the
// service's answer: on acceptance it shows "新建项目成功" (or "新建子项目成功")
// and closes; on a refusal, or a request that got no answer, it shows why and
// stays open with its input. The projects manager puts the new project into
// its caches from the same answer.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QMap>
#include <QVariant>

class CDateEdit;
class CLimitLineEdit;
class CLimitTextEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class CCreateProjectWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCreateProjectWidget(QWidget *parent = nullptr);

    void setParentProject(qint64 projectId);
    void setCompany(qint64 companyId);
    // Checks the form and posts the request; false when nothing was sent.
    bool createProject();

    bool isWaiting() const { return m_waitingSerial != 0; }
    CLimitLineEdit *nameEdit() const { return m_name; }
    CLimitTextEdit *descriptionEdit() const { return m_description; }
    CDateEdit *startDateEdit() const { return m_startDate; }
    CDateEdit *endDateEdit() const { return m_endDate; }
    QRadioButton *personalButton() const { return m_personal; }
    QList<QRadioButton *> companyButtons() const { return m_companyIds.keys(); }
    QRadioButton *companyButton(qint64 companyId) const { return m_companyButtons.value(companyId); }
    QWidget *formPart(const QString &name) const;

public slots:
    void onCloseBtnClicked();
    void onOkBtnClicked();
    void onNameTextChanged(const QString &text);
    void onStartDateChanged(const QDate &date);
    void onEndDateChanged(const QDate &date);
    void onXmmbSelected(qint64 templateId, const QString &name);
    void onResponseGetProjects();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onResponseCreateProject(const QVariant &tag, const QVariantMap &reply);
    void onRequestFailed(int type, const QVariant &tag, int code);

private:
    void buildForm();
    void openTemplateChooser();
    void showOwnershipGuide();
    // A block opened or a company added makes the form taller: the dialog
    // grows where the screen has room rather than scroll a form that fits.
    void growToForm();
    void retireLink(QLabel *link);
    void finishWaiting();
    bool isMyReply(const QVariant &tag) const;

    qint64 m_parentId = 0;
    qint64 m_companyId = 0;
    qint64 m_templateId = 0;
    qint64 m_waitingSerial = 0;
    QMap<QRadioButton *, qint64> m_companyIds;
    QMap<qint64, QRadioButton *> m_companyButtons;

    QWidget *m_header;
    QWidget *m_form;
    QWidget *m_buttonBar;
    QLabel *m_titleLabel;
    CLimitLineEdit *m_name;
    QLabel *m_nameWarning;
    QWidget *m_templateRow;
    QLabel *m_templateLink;
    QWidget *m_descriptionBlock;
    QLabel *m_descriptionLink;
    CLimitTextEdit *m_description;
    QLabel *m_dateLink;
    QWidget *m_dateRow;
    CDateEdit *m_startDate;
    CDateEdit *m_endDate;
    QWidget *m_levelRow;
    QRadioButton *m_normal;
    QRadioButton *m_important;
    QRadioButton *m_veryImportant;
    QWidget *m_ownerRow;
    QLabel *m_ownerLabel;
    QLabel *m_companyName;
    QWidget *m_ownerBox;
    QVBoxLayout *m_ownerLayout;
    QRadioButton *m_personal;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
