// CBxjlWidget: the window "报销记录" of one project: its claims by day
// (CBxjlPage), a claim's details (CBxmxWidget) and an entry of the claim
// read-only (CBjzmWidget), with a path bar leading back. Returning to the
// records reloads them; returning to the claim reloads it.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/dialogs/cuserdialog.h>

class CBjzmWidget;
class CBxjlPage;
class CBxmxWidget;
class CDirNavigateWidget;
class QStackedWidget;

class CBxjlWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CBxjlWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);

    // The parts tests look at.
    CBxjlPage *recordsPage() const { return m_records; }
    CBxmxWidget *detailsPage() const { return m_details; }
    CBjzmWidget *entryPage() const { return m_entry; }
    CDirNavigateWidget *pathBar() const { return m_path; }
    // 0 records, 1 claim details, 2 entry details.
    int currentView() const;

public slots:
    void onCkmxClicked(qint64 claimId);
    void onZmxqClicked(qint64 entryId);
    void onDirShowPage(qlonglong nodeId);
    void onBjPageBtnClicked(qint64 code);
    void onResponseGetZmInfo(const TaskAccountBO &entry);
    void onResponseUpdateZmInfo(qlonglong projectId, qlonglong entryId);

private:
    qint64 m_projectId = 0;
    qint64 m_entryId = 0;
    QStackedWidget *m_outer;
    QStackedWidget *m_inner;
    CBxjlPage *m_records;
    CBxmxWidget *m_details;
    CBjzmWidget *m_entry;
    CDirNavigateWidget *m_path;
};
