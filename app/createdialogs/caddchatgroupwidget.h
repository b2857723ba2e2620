// The dialog "新建群组": the user names a discussion group and picks the
// people to take part; "新建" sends the task-creation request of a category-4
// task with the user as its manager. The dialog stays open, with "新建"
// disabled, until the service answers: it closes on success and shows the
// service's message on a refusal, so a group that was not made is never
// taken for made. The managers add the new group to the lists from the
// same reply.
//
// GUI thread only; the answer comes from the web service queued.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariantMap>

class CPersonShowWidget;
class QLineEdit;
class QPushButton;

class CAddChatGroupWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CAddChatGroupWidget(QWidget *parent = nullptr);

    bool isWaiting() const { return m_waiting; }

public slots:
    void onNameTextChanged(const QString &text);
    void onOkBtnClicked();

private slots:
    void onResponseCreateProject(const QVariant &tag, const QVariantMap &reply);

private:
    void createGroup();

    QLineEdit *m_name;
    CPersonShowWidget *m_members;
    QPushButton *m_ok;
    bool m_waiting = false;
    QString m_requestTag;
};
