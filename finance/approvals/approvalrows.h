// The row bookkeeping and the looks that the approver's work-hour page, the
// batch dialogs and the approver picker share: rows kept by key in a list
// widget, the lines of a member's records refilled in place, the toggle that
// opens a member's lines, and the ticks and decision buttons.
//
// GUI thread only.
#pragma once

#include <core/records/workhourrecords.h>

#include <QList>
#include <QMap>
#include <QSet>

#include <functional>

class CListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace approvalrows {

// Removes the rows, with their widgets, whose keys are not in `keep`.
void dropRowsNotIn(CListWidget *list, QMap<qint64, QListWidgetItem *> &rows, const QSet<qint64> &keep);

// The lines of a member's records, one per record id: lines of records gone
// are removed, a line still there is filled again, a new one is made by
// `make`, filled and appended with the height `lineHeight`.
void syncRecordLines(CListWidget *list, QMap<qint64, QListWidgetItem *> &lines,
    const QList<WorkHourRecord> &records, int lineHeight, const std::function<QWidget *()> &make,
    const std::function<void(QWidget *, const WorkHourRecord &)> &fill);

// The look of the approval dialogs' ticks and their two buttons "cancelBtn"
// and "sendBtn" (grey while disabled); a dialog appends its own rules.
QString decisionStyle();

// "查看更多" with its picture, checkable; showOpen turns it into "收起".
QPushButton *moreToggle(QWidget *parent);
void showOpen(QPushButton *toggle, bool open);

} // namespace approvalrows
