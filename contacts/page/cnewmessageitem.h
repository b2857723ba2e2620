// One row of the recent-chat list: the head picture, the conversation's
// name, the first line of its last message and, on the right, a small red
// control that shows the unread number and turns into a delete button while
// the mouse is over the row. The row reports only the user's wish to delete
// it; it renames itself when the contact manager delivers the person it
// shows. Choosing the row clears its unread entries.
//
// GUI thread only.
#pragma once

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;
class QPushButton;

class CNewMessageItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 100;

    explicit CNewMessageItem(QWidget *parent = nullptr);
    ~CNewMessageItem() override;

    void setId(qint64 key) { m_key = key; }
    qint64 id() const { return m_key; }
    void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }
    void setName(const QString &name);
    QString name() const;
    void setMessageText(const QString &text);
    void setHeadImage(const QString &path);
    void setUserId(qint64 personId);
    void setUnreadCount(int count);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // What the control shows now (badge or nothing) and its width.
    QString badgeText() const;
    bool badgeShown() const;
    int badgeWidth() const;

signals:
    void signal_delete(int kind, qint64 key);

public slots:
    void onGetPersonInfo(qlonglong personId);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QWidget *m_row;
    CLabel *m_head;
    QLabel *m_name;
    CElidedLabel *m_message;
    QPushButton *m_control;
    qint64 m_key = 0;
    int m_kind = -1;
    bool m_selected = false;
    QString m_badgeText;
    QString m_rowStyle;
};
