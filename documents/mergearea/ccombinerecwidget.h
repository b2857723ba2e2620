// CCombineRecWidget: the modal merge area of a project ("文档合并区"): the
// documents merges produced in the project, with size, time and the person
// who merged each. The project documents tab opens it by class name and
// hands it the project; it shows what the hub has cached at once and again
// when the hub announces fresh merge records of that project (answers for
// another project are ignored). GUI thread only; the hub's answer arrives
// queued.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class CCombineExplorerWidget;

class CCombineRecWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCombineRecWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);
    qint64 projectId() const { return m_projectId; }
    CCombineExplorerWidget *explorer() const { return m_explorer; }

public slots:
    void onResponseGetProjectCombineDoc(qlonglong projectId);
    void onBtnClicked(int operation);
    // Opens a merged document in the online editor (not a folder).
    void onShowFolder(qlonglong id);

private:
    qint64 m_projectId = 0;
    CCombineExplorerWidget *m_explorer;
};
