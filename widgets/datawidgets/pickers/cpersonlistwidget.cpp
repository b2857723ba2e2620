#include "cpersonlistwidget.h"
#include "ui_cpersonlistwidget.h"

#include <core/responsecheck.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/datawidgets/pickers/ctlzitemselectwidget.h>
#include <widgets/dialogs/dialogframe.h>

CPersonListWidget::CPersonListWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CPersonListWidget)
{
    ui->setupUi(this);
    init();
}

CPersonListWidget::~CPersonListWidget()
{
    delete ui;
}

void CPersonListWidget::init()
{
    // A window of its own: it is opened from other dialogs (a new group, a
    // task), and drawn inside the shade it would lie under them.
    dialogframe::makeModalFrameless(this);
    // The manager's own signal carries no tag, so every open picker would
    // reload on an answer to anybody's request. The web service's reply
    // carries the tag (the record id) and reaches this slot after the
    // manager has stored the answer, so the picker loads only its own.
    CProjectManager::instance();
    connect(CProjectManager::instance(), &CProjectManager::signal_selectableMembersRead, this,
        &CPersonListWidget::onResponseGetXmableMembers);
}

CTlzItemSelectWidget *CPersonListWidget::picker() const
{
    return ui->personswidget;
}

void CPersonListWidget::setTaskId(qint64 taskId)
{
    m_taskId = taskId;
    m_requested = true;
    ui->personswidget->setGroupId(taskId);
    CProjectManager::instance()->GetXmableMembers(taskId);
}

QList<qint64> CPersonListWidget::pickedIdList() const
{
    return ui->personswidget->selectedIdList();
}

void CPersonListWidget::onResponseGetXmableMembers(qint64 taskId)
{
    if (!m_requested || taskId != m_taskId)
        return;
    ui->personswidget->loadMembers();
}

void CPersonListWidget::on_sendBtn_clicked()
{
    QList<SelectInfo> people = ui->personswidget->selectedPeople();
    emit signal_addPerson(people);
    close();
}

void CPersonListWidget::on_cancelBtn_clicked()
{
    close();
}

void CPersonListWidget::on_btnClose_clicked()
{
    close();
}
