// CZmxqWidget: the window "账目详情": one bookkeeping entry loaded by its id
// and shown in an entry editor, where the user may edit and save it or
// delete it unless the opener made it read-only. It shows only the answer
// for its own entry, reloads the entry after a save of it, and closes once
// the service confirmed a deletion.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/dialogs/cuserdialog.h>

class CBjzmWidget;
class QMovie;
class QLabel;
class QStackedWidget;

class CZmxqWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CZmxqWidget(QWidget *parent = nullptr);

    void setEditAllowed(bool allowed);
    void loadAccountRecord(qint64 projectId, qint64 accountId);

    CBjzmWidget *editor() const { return m_editor; }
    bool loadingShown() const;
    // The details did not come: the reason and a button to ask again.
    bool failureShown() const;
    qint64 accountId() const { return m_accountId; }

public slots:
    void onBjPageBtnClicked(qint64 code);
    void onResponseGetZmInfo(const TaskAccountBO &entry);
    void onResponseUpdateZmInfo(qlonglong projectId, qlonglong accountId);
    void onResponseGetZmInfoFailed(qlonglong accountId, const QString &message);
    void onRetry();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_projectId = 0;
    qint64 m_accountId = 0;
    QMovie *m_movie;
    QStackedWidget *m_stack;
    CBjzmWidget *m_editor;
    QWidget *m_failure;
    QLabel *m_failureText;
};
