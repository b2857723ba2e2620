// A person chip of the chip panel (CPersonShowWidget): the avatar tile with a
// delete button shown on hover while the chip is editable, and an owner mark.
// The owner's chip is never deletable. GUI thread only.
#pragma once

#include <widgets/teams/selectinfo.h>

#include <QWidget>

namespace Ui {
class CPersonInfoWidget;
}

class CPersonInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPersonInfoWidget(QWidget *parent = nullptr);
    ~CPersonInfoWidget() override;

    void setInfo(const SelectInfo &info);
    SelectInfo info() const { return m_info; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    void markAsOwner();

signals:
    void signal_delPerson(qint64 id);

private slots:
    void on_Btn_del_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Ui::CPersonInfoWidget *ui;
    bool m_editable = false;
    SelectInfo m_info;
};
