// The dialog "移动到": the department of a company to which members are
// moved, every department but the source one. Confirming reports the chosen
// id; with nothing to choose it reports nothing.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QComboBox;
class QPushButton;

class CDptSelectWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CDptSelectWidget(QWidget *parent = nullptr);

    // Lists the cached departments of the company except the source.
    void setSourceDepartment(qint64 teamId, qint64 sourceId);
    QComboBox *comboBox() const { return m_comboBox; }
    QPushButton *okButton() const { return m_okButton; }

signals:
    void signal_okselected(qint64 dstdptid);

private slots:
    void onOkBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_sourceId = 0;
    QComboBox *m_comboBox;
    QPushButton *m_okButton;
};
