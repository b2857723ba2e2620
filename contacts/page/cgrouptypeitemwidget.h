// The header of a section of the address book ("联系人", "我的群组") with an
// add button; the button reports the section's type, the tree decides what
// to open.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class CGroupTypeItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGroupTypeItemWidget(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const;
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    QPushButton *addButton() const { return m_add; }

signals:
    void signal_add(int type);

public slots:
    void onAddClicked();

private:
    QLabel *m_name;
    QPushButton *m_add;
    int m_type = -1;
};
