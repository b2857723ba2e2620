// The "新建分组" row of the address book: its button, or a press anywhere on
// the row, asks the tree for a new contact group (signal_add with 2).
#pragma once

#include <QWidget>

class QPushButton;

class CCreateGroupItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kType = 2;

    explicit CCreateGroupItemWidget(QWidget *parent = nullptr);

    QPushButton *addButton() const { return m_add; }

signals:
    void signal_add(int type);

public slots:
    void onAddClicked();

protected:
    bool event(QEvent *event) override;

private:
    QPushButton *m_add;
};
