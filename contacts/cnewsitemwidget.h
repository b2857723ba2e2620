// One notice row of the notification centre's lists: the avatar of the
// person concerned, a blue title with the date on the right and a grey
// description. Long texts are cut with an ellipsis and shown whole as tool
// tips. A right click offers "删除", reported as action 4 with the notice id.
// A review request shows "同意" and "拒绝", reported as actions 2 and 3.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>

namespace Ui {
class CNewsItemWidget;
}

class QMenu;

class CNewsItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 180;
    static constexpr int kDescriptionWidth = 310;
    static constexpr int kActionApprove = 2;
    static constexpr int kActionReject = 3;
    static constexpr int kActionDelete = 4;
    // The description's width while the review controls take their place.
    static constexpr int kReviewDescriptionWidth = 190;

    explicit CNewsItemWidget(QWidget *parent = nullptr);
    ~CNewsItemWidget() override;

    void setId(qint64 id) { m_id = id; }
    qint64 id() const { return m_id; }
    void setUserId(qint64 id);
    qint64 userId() const { return m_userId; }
    void setTitleText(const QString &text);
    void setDescriptionText(const QString &text);
    void setTime(const QDateTime &time);
    // Shows or hides the approve and reject controls of a review request.
    void setReviewControls(bool shown);
    bool hasReviewControls() const { return m_review; }

signals:
    void signal_controlclicked(qint64 id, int action);

public slots:
    void onControlClicked(int action);
    void onActionDelete();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::unique_ptr<Ui::CNewsItemWidget> ui;
    std::unique_ptr<QMenu> m_menu;
    qint64 m_id = 0;
    qint64 m_userId = 0;
    QString m_description;
    bool m_review = false;
};
