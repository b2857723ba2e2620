// The add tile of the person chip panel: a plus icon over "添加"; a press on
// the icon asks to add people (signal_clickAdd). GUI thread only.
#pragma once

#include <QWidget>

namespace Ui {
class CAddMemberItem;
}

class CAddMemberItem : public QWidget
{
    Q_OBJECT
public:
    explicit CAddMemberItem(QWidget *parent = nullptr);
    ~CAddMemberItem() override;

signals:
    void signal_clickAdd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::CAddMemberItem *ui;
};
