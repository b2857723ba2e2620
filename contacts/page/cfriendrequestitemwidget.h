// One card of the friend-request page: the other person's avatar, the
// request's text and postscript, and the main button whose text and use
// follow the request's state: 0 "接受" (with "拒绝" shown below it while the
// mouse is over it), 1 and 5 "会话", 2 and 6 "已拒绝", 4 "等待通过" (the
// user's own request). The card reports a click as (request id, action).
//
// GUI thread only.
#pragma once

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;
class QPushButton;

class CFriendRequestItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFriendRequestItemWidget(QWidget *parent = nullptr);

    void setRequestState(int state);
    int requestState() const { return m_state; }
    void setRequestId(qint64 id) { m_requestId = id; }
    qint64 requestId() const { return m_requestId; }
    void setUserId(qint64 id);
    qint64 userId() const { return m_userId; }
    void setTexts(const QString &name, const QString &message, const QString &postscript);

    QPushButton *applyButton() const { return m_apply; }
    QPushButton *refuseButton() const { return m_refuse; }

signals:
    void signal_controlclicked(qint64 requestId, int action);

public slots:
    void on_applyBtn_clicked();
    void onRefuseItem();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_card;
    CLabel *m_icon;
    QLabel *m_name;
    CElidedLabel *m_message;
    CElidedLabel *m_postscript;
    QPushButton *m_apply;
    QPushButton *m_refuse;
    qint64 m_requestId = 0;
    qint64 m_userId = 0;
    int m_state = 0;
};
