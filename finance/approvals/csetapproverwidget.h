// CSetApproverWidget: the picker "设置审批人": the company's candidates (the
// head first, then the administrators, then the others), at most two of
// them checked, handed back as approver ids through signal_selects on
// "确认". A third check is taken back with a tip; "确认" with more than two
// checked (a preselection of more) is refused with the same tip.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>

class CListWidget;
class CSetApproverItem;
class QLabel;
class QPushButton;

class CSetApproverWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxApprovers = 2;

    explicit CSetApproverWidget(QWidget *parent = nullptr);

    void setSelectedIds(const QList<qint64> &personIds);
    void setCompanyId(qint64 companyId);

    // The parts tests look at.
    QList<CSetApproverItem *> rows() const;
    QLabel *countLabel() const { return m_count; }
    QLabel *hintLabel() const { return m_hint; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void signal_selects(const QList<qint64> &approverIds);

public slots:
    void onItemCheckStateChanged(bool checked);
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();
    void on_btnClose_clicked();

private:
    int checkedCount() const;

    qint64 m_companyId = 0;
    QList<qint64> m_selected;
    CListWidget *m_list;
    QLabel *m_count;
    QLabel *m_hint;
    QPushButton *m_cancel;
    QPushButton *m_send;
};
