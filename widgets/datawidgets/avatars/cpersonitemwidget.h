// A person row of the contact lists: avatar, name, a delete button shown on
// hover while deletable, and an unread-count badge. The logged-in user's own
// row is the device row "我的设备". A press on the row asks for a chat with
// the person (signal_chatclicked). GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

namespace Ui {
class CPersonItemWidget;
}

class CPersonItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CPersonItemWidget(QWidget *parent = nullptr);
    ~CPersonItemWidget() override;

    void setPersonInfo(const PersonBean &person);
    void setId(qint64 id) { m_id = id; }
    qint64 id() const { return m_id; }
    void setDeletable(bool deletable) { m_deletable = deletable; }
    void setUnreadCount(int count);
    void applySelectedStyle();
    QString nameText() const;

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override { return true; }
    bool selectedLook() const { return m_selected; }

signals:
    void signal_delete(qint64 id);
    void signal_chatclicked(int kind, qint64 id);

private slots:
    void onDeleteClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Ui::CPersonItemWidget *ui;
    qint64 m_id = 0;
    bool m_deletable = false;
    QString m_normalNameStyle;
    PersonBean m_person;
    bool m_selected = false;
};
