/*
 * Shows the figures of one cached task group and a read-only chip for each participant who can be
 * resolved. showSummary does the work in one pass, and participantChips finds the chips again so
 * that the next call can delete them.
 */
#include "cplanstatistics.h"
#include "ui_cplanstatistics.h"

#include <core/formathelpers.h>
#include <data/organisation/cusermanager.h>
#include <projects/csummarymanager.h>
#include <widgets/datawidgets/avatars/cparticipantitem.h>

CPlanStatistics::CPlanStatistics(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CPlanStatistics)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
}

CPlanStatistics::~CPlanStatistics()
{
    delete ui;
}

QList<CParticipantItem *> CPlanStatistics::participantChips() const
{
    return ui->widget_5->findChildren<CParticipantItem *>();
}

void CPlanStatistics::showSummary(qint64 summaryId)
{
    ScheduleSummaryBo group;
    // A group that is not cached leaves the earlier content in place.
    if (!CSummaryManager::instance()->findItem(summaryId, group))
        return;
    const ScheduleSummaryBean &summary = group.summaryBean;
    ui->label_taskName->setText(summary.title);
    ui->label_startDate->setText(serviceDay(summary.startDate).toString(QStringLiteral("yyyy-MM-dd")));
    ui->label_endDate->setText(serviceDay(summary.endDate).toString(QStringLiteral("yyyy-MM-dd")));

    // Status 0 counts as unfinished and every other value as finished: statuses 0, 1 and 2 give 3
    // tasks, 1 unfinished and 2 finished.
    int unfinished = 0;
    for (const ScheduleItemBean &item : group.items)
        unfinished += item.status == 0 ? 1 : 0;
    ui->label_all->setText(QString::number(group.items.size()));
    ui->label_unfinish->setText(QString::number(unfinished));
    ui->label_finish->setText(QString::number(group.items.size() - unfinished));

    // The chips of an earlier call go: a reused dialog shows each person once.
    qDeleteAll(participantChips());
    ui->widget_5->setVisible(!summary.participant.isEmpty());
    for (qint64 personId : summary.participant) {
        PersonBean person;
        // People the users manager does not know get no chip.
        if (!CUserManager::instance()->personById(personId, person, true))
            continue;
        auto *chip = new CParticipantItem(person.displayName());
        chip->setUserId(person.id);
        chip->hideDeleteButton();
        chip->setGrayStyle();
        // Inserting before the layout's last entry keeps that entry at the end and the chips in
        // participant order.
        ui->horizontalLayout_2->insertWidget(ui->horizontalLayout_2->count() - 1, chip);
    }
}

void CPlanStatistics::centerOnParent()
{
    QWidget *parent = parentWidgetForCenter();
    if (!parent)
        return;
    // The 400 is taken off before halving, which shifts the dialog 200 px left: widths of 1400 and
    // 600 give x = 200 instead of 400.
    move(((parent->width() - width()) - 400) / 2, (parent->height() - height()) / 2);
}

void CPlanStatistics::on_btnClose_2_clicked()
{
    close();
}

void CPlanStatistics::on_apply_2_clicked()
{
    close();
}
