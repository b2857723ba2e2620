// The dialog "成员评价" in its reading form: the evaluated member (avatar,
// name, account) and the evaluation the member has in a project, loaded
// through the projects manager. Scoring a member (the editing form, opened
// from a member card of a project) is not part of this form yet.
//
// GUI thread only.
#pragma once

#include <core/records/statisticsrecords.h>
#include <widgets/cuserdialog.h>

class CLabel;
class QLabel;
class QTextEdit;

class CCypjWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCypjWidget(QWidget *parent = nullptr);

    // Shows the evaluated member of the record and loads the member's
    // evaluation in the record's project.
    void setProjectMember(const MemberAssessBean &record);

    QLabel *nameLabel() const { return m_name; }
    QLabel *scoreLabel() const { return m_scores; }
    QTextEdit *textArea() const { return m_text; }

public slots:
    void onResponseCxCypj(const QVariant &tag, const QVariantMap &reply);

private:
    qint64 m_memberId = 0;
    QVariantMap m_asked;
    CLabel *m_avatar;
    QLabel *m_name;
    QLabel *m_account;
    QLabel *m_scores;
    QTextEdit *m_text;
};
