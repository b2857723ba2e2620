// CCypjWidget: the modal "成员评价" dialog. An administrator of a project
// scores one member of it (work quality and work attitude, together at most
// 100) and writes an overall evaluation; anyone else, and everybody about
// themselves, reads the evaluation the member has.
//
// setMember (from a member card) decides the mode by the user's rights in
// the project the project page shows; setProjectMember (from a list of
// evaluations) is always read-only. Only the answer for the member shown is
// applied. Submitting refuses a total above 100 with a tip, sends the
// scores and text, closes, and reports the service's answer (a tip on
// success, the service's message on a refusal).
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>
#include <QVariantMap>

class CLabel;
class CLimitTextEdit;
class QLabel;
class QPushButton;
class QSpinBox;

class CCypjWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxTotal = 100;

    explicit CCypjWidget(QWidget *parent = nullptr);

    void setMember(qint64 memberId);
    void setProjectMember(const MemberAssessBean &record);

    bool isEditable() const { return m_editable; }
    qint64 memberId() const { return m_memberId; }
    qint64 projectId() const { return m_projectId; }
    QSpinBox *qualityBox() const { return m_quality; }
    QSpinBox *attitudeBox() const { return m_attitude; }
    CLimitTextEdit *contentEdit() const { return m_content; }
    QString totalText() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void onBtnOkClicked();
    // The evaluation the project manager read: shown only when it answers
    // this dialog's member and project.
    void onResponseCxCypj(const QVariantMap &asked, bool ok, const MemberAssessBean &assessment,
        qlonglong answeredPersonId, qlonglong answeredProjectId);
    void onPjfsChanged(int);

private:
    void fillPersonHeader(const PersonBean &person);
    QWidget *buildScores(QWidget *parent);
    QWidget *buildButtons(QWidget *parent);

    qint64 m_memberId = 0;
    qint64 m_projectId = 0;
    bool m_editable = false;
    MemberAssessBean m_assess;
    CLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_sex;
    QLabel *m_account;
    QWidget *m_scores;
    QWidget *m_line2;
    QWidget *m_contentHeader;
    QWidget *m_buttons;
    QSpinBox *m_quality;
    QSpinBox *m_attitude;
    QLabel *m_total;
    CLimitTextEdit *m_content;
};
