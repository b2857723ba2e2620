// CPLSPJZItem: one claim waiting for the approver in the batch claim dialog:
// a check box, the claimant's avatar and name and the amount.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QCheckBox;
class QLabel;

class CPLSPJZItem : public QWidget
{
    Q_OBJECT
public:
    explicit CPLSPJZItem(QWidget *parent = nullptr);

    void setData(const ApprovalSheetBean &claim);
    void setCompanyId(qint64 companyId) { m_companyId = companyId; }
    const ApprovalSheetBean &claim() const { return m_claim; }
    bool isChecked() const;
    void setChecked(bool checked);
    qint64 relationId() const { return m_claim.relationId; }

    QCheckBox *checkBox() const { return m_check; }

signals:
    void signal_checked(bool checked);

public slots:
    void on_checkBox_stateChanged(int state);

private:
    qint64 m_companyId = 0;
    ApprovalSheetBean m_claim;
    QCheckBox *m_check;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    QLabel *m_title;
    QLabel *m_money;
};
