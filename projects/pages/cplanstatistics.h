// CPlanStatistics: the modal summary of one task group: title, start and
// end dates, participants and the numbers of tasks, unfinished and finished
// tasks. It reads the task manager's cache and sends nothing; openers make
// sure the group is cached first. Filling it again (a reused dialog) shows
// the participants once.
//
// Opened by class name (ShowWidgetByName("CPlanStatistics")), then
// showSummary. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

namespace Ui {
class CPlanStatistics;
}
class CParticipantItem;

class CPlanStatistics : public CUserDialog
{
    Q_OBJECT
public:
    explicit CPlanStatistics(QWidget *parent = nullptr);
    ~CPlanStatistics() override;

    // Fills the dialog from the cached group; nothing when it is not cached.
    void showSummary(qint64 summaryId);
    // Left of centre over the stored parent (the activity page's place).
    void centerOnParent();

    QList<CParticipantItem *> participantChips() const;

private slots:
    void on_btnClose_2_clicked();
    void on_apply_2_clicked();

private:
    Ui::CPlanStatistics *ui;
};
