// CBatchApprovalRow: the tickable row of a batch approval dialog (a member's
// block of work hours, a claim). It owns the row's check box, made where the
// row's form puts it, and reports the user's ticks; the dialog ticks rows
// with signals blocked.
//
// GUI thread only.
#pragma once

#include <QWidget>

class QCheckBox;

class CBatchApprovalRow : public QWidget
{
    Q_OBJECT
public:
    bool isChecked() const;
    void setChecked(bool checked);

    QCheckBox *checkBox() const { return m_check; }

signals:
    void signal_checked(bool checked);

public slots:
    void on_checkBox_stateChanged(int state);

protected:
    explicit CBatchApprovalRow(QWidget *parent = nullptr);
    // Makes the row's check box inside `parent`; called once by the form.
    QCheckBox *makeCheckBox(QWidget *parent);

private:
    QCheckBox *m_check = nullptr;
};
