// CTaskControlWidget: the small menu under the "more" icon of a task group
// (a board column's header or a group row of the task tree): the group's
// statistics, its edit dialog and its deletion. Details and edit first fetch
// the group's record, so the dialogs open with current data or the user
// learns that the group is gone; both asks may wait for the one answer.
//
// A child of the main window that paints its own bubble with an arrow up at
// the icon. It hides when the user presses anywhere else (the capture
// registry of widgets/) and when the application loses activation.
//
// GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>
#include <widgets/ccapturermanager.h>

#include <QPointer>
#include <QWidget>

class QPushButton;

class CTaskControlWidget : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    static constexpr int kWidth = 146;
    static constexpr int kHeight = 170;

    explicit CTaskControlWidget(QWidget *parent = nullptr);
    ~CTaskControlWidget() override;

    void copySummaryRecord(const ScheduleSummaryBo &group);
    const ScheduleSummaryBo &summaryRecord() const { return m_group; }
    bool editPending() const { return m_editPending; }
    bool detailPending() const { return m_detailPending; }

    // Where the popup stands under `icon`, in its parent's coordinates: the
    // arrow's tip under the icon's centre, the top 10 px above the icon's
    // bottom edge; with keepInside the popup is lifted so that it ends at
    // the parent's bottom edge.
    QPoint placeUnder(const QWidget *icon, bool keepInside) const;
    // The opener's click: hides the popup when shown, else places it under
    // `icon`, takes the group and shows it.
    void toggleUnder(QWidget *icon, const ScheduleSummaryBo &group, bool keepInside);

    void handleCapturedWindow(QWidget *target) override;

public slots:
    void onBtnCkxqClicked();
    void onBtnBjjhClicked();
    void onBtnDeleteClicked();
    void onDeleteSummary();
    void onResponseGetRwjhInfo(qlonglong summaryId, int code);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *addRow(const char *rowName, const char *iconName, const QString &icon,
        const char *buttonName, const QString &text);

    ScheduleSummaryBo m_group;
    bool m_editPending = false;
    bool m_detailPending = false;
    // The icon that opened the popup: its own press must not close the popup
    // before its click toggles it.
    QPointer<QWidget> m_opener;
};
