// One row of the company members dialog: check box, avatar and name of a
// person. A click on the check box is announced; setting the state through
// setSelected is not.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CLabel;
class QCheckBox;
class QLabel;

class CSelectPersonItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CSelectPersonItemWidget(QWidget *parent = nullptr);

    void setPersonId(qint64 personId);
    qint64 personId() const { return m_personId; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QLabel *nameLabel() const { return m_name; }

    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override;

signals:
    void signal_checkstatechanged(bool checked);

private slots:
    void onCheckStateChanged(bool checked);

private:
    qint64 m_personId = 0;
    PersonBean m_person;
    QCheckBox *m_checkBox;
    CLabel *m_icon;
    QLabel *m_name;
};
