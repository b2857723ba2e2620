// The cards of the address-book pages: a chat group (CGroupScrollItemWidget),
// a person of a contact group (CPersonScrollItemWidget) and the user's phone
// (CDeviceScrollItemWidget). Each is a white 324 px card that turns grey under
// the mouse and asks for a chat with signal_chatclicked (kind, id): 0 a
// person, 10 a discussion group, 12 a company. GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <core/records/taskbo.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The card frame the three share: "widget" with its row layout and the
// chat button, hidden until hovered (never shown on the device card).
class CMemberCardBase : public QWidget
{
    Q_OBJECT
public:
    CMemberCardBase(const QString &objectName, int height, QWidget *parent);

    QPushButton *chatButton() const { return m_chatButton; }

signals:
    void signal_chatclicked(int kind, qint64 id);

protected:
    QWidget *card() const { return m_card; }
    QPushButton *makeChatButton();
    static QLabel *textLabel(const QString &objectName, int pixelSize, const char *colour);
    // True for a press on the card outside its buttons.
    bool isCardPress(QEvent *event) const;

private:
    QWidget *m_card;
    QPushButton *m_chatButton = nullptr;
};

class CGroupScrollItemWidget : public CMemberCardBase
{
    Q_OBJECT
public:
    explicit CGroupScrollItemWidget(QWidget *parent = nullptr);

    void setGroup(const TaskBo &record);
    qint64 groupId() const { return m_groupId; }
    int category() const { return m_category; }

public slots:
    void onBtnChatClicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    qint64 m_groupId = 0;
    int m_category = 4;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_manager;
};

class CPersonScrollItemWidget : public CMemberCardBase
{
    Q_OBJECT
public:
    explicit CPersonScrollItemWidget(QWidget *parent = nullptr);

    void setPerson(const PersonBean &person);
    void setCanAddFriend(bool can) { m_canAddFriend = can; }
    qint64 personId() const { return m_personId; }
    QPushButton *addButton() const { return m_addButton; }

public slots:
    void onBtnChatClicked();
    void onBtnAddClicked();
    void onGetPersonInfo(qlonglong id);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    qint64 m_personId = 0;
    bool m_canAddFriend = false;
    CLabel *m_icon;
    CElidedLabel *m_name;
    QLabel *m_sex;
    QLabel *m_account;
    CElidedLabel *m_position;
    QPushButton *m_addButton;
};

class CDeviceScrollItemWidget : public CMemberCardBase
{
    Q_OBJECT
public:
    explicit CDeviceScrollItemWidget(QWidget *parent = nullptr);

public slots:
    void onBtnChatClicked();

protected:
    bool event(QEvent *event) override;
};
