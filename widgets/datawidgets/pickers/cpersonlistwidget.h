// The "成员管理" dialog in which the user picks the people of a project,
// discussion group or company. It asks the projects manager for the people
// who may be added, lets its embedded picker load them when the answer to
// its own request arrives (answers to other callers' requests are ignored),
// and on "确认" hands the picks on as SelectInfo records. Opened through
// ShowWidgetByName("CPersonListWidget"); closes itself. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>
#include <widgets/teams/selectinfo.h>

class CTlzItemSelectWidget;

namespace Ui {
class CPersonListWidget;
}

class CPersonListWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CPersonListWidget(QWidget *parent = nullptr);
    ~CPersonListWidget() override;

    void setTaskId(qint64 taskId);
    qint64 taskId() const { return m_taskId; }
    QList<qint64> pickedIdList() const;
    CTlzItemSelectWidget *picker() const;

signals:
    void signal_addPerson(QList<SelectInfo> &people);

public slots:
    void onResponseGetXmableMembers(qint64 taskId);

private slots:
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();
    void on_btnClose_clicked();

private:
    void init();

    Ui::CPersonListWidget *ui;
    qint64 m_taskId = 0;
    bool m_requested = false;
};
