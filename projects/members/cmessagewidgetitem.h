// One activity of a timeline day (see CMessageWidget): the time, the
// person's avatar and name, the activity text in a grey box, an action link
// and, on the left, the dot with the line segments that join the rows of
// the day. The line position says where the row stands in its day.
//
// GUI thread only.
#pragma once

#include <QWidget>

class CLabel;
class QFrame;
class QLabel;
class QPushButton;

class CMessageWidgetItem : public QWidget
{
    Q_OBJECT
public:
    enum LinePosition { First = 0, Middle = 1, Last = 2, Only = 3 };

    explicit CMessageWidgetItem(const QString &time, QWidget *parent = nullptr);

    void setTime(const QString &time);
    void setTexts(const QString &name, const QString &message, const QString &actionText);
    void setUserId(qint64 id);
    qint64 userId() const { return m_userId; }
    // Fetches the avatar anew.
    void refreshIcon();
    // Positions outside 0..3 are ignored.
    void setLinePosition(int position);
    int linePosition() const { return m_position; }
    void setSortKey(const QString &key) { m_sortKey = key; }
    QString sortKey() const { return m_sortKey; }

    QString timeText() const;
    QString nameText() const;
    QString messageText() const;
    QString actionText() const;
    bool lineUpShown() const;
    bool lineDownShown() const;
    bool endDotShown() const;

public slots:
    // What the action should open is not settled yet: the link only shows.
    void onBtnActionClicked();

private:
    void applyLinePosition();

    qint64 m_userId = 0;
    QString m_sortKey;
    int m_position = Middle;
    QFrame *m_lineUp;
    QFrame *m_lineDown;
    QLabel *m_tag;
    QLabel *m_date;
    CLabel *m_icon;
    QLabel *m_name;
    QLabel *m_message;
    QPushButton *m_action;
};
