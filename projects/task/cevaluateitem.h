// CEvaluateItem: one entry of a task's activity on the evaluation list's
// timeline: dot, action icon, author, action text, time and, where the entry
// has text, a text area. A member's evaluation is edited in place (with
// @-mentions) and deleted from its row; the row leaves only when the service
// answered the deletion. GUI thread only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QWidget>

#include <memory>

namespace Ui {
class CEvaluateItem;
}

class CEvaluateItem : public QWidget
{
    Q_OBJECT
public:
    enum Position { First = 0, Middle = 1, Last = 2, Only = 3 };
    static constexpr int kBaseHeight = 90;
    static constexpr int kTextMargin = 116;

    explicit CEvaluateItem(QWidget *parent = nullptr);
    ~CEvaluateItem() override;

    void setData(const ActionBean &action);
    const ActionBean &action() const { return m_action; }
    void setPosition(int position);
    int position() const { return m_position; }
    static QString actionText(int behType);
    // The "@name" markup of a mention; the name is escaped, it is a person's
    // own text.
    static QString mentionMarkup(const QString &name);

    void commitEdit();
    void commitIfEditing();
    bool isEditing() const;
    QString text() const;

signals:
    void signal_clicked();

public slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void onTextAreaChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<Ui::CEvaluateItem> ui;
    ActionBean m_action;
    int m_position = Middle;
};
