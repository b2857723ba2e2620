// The pop-up menu of a department ("部门操作") or of a member row ("..."):
// up to eight operations chosen by the operation flags of the department
// view (1 rename and delete, 2 batch member operations, 4 a member's menu,
// 8 the member is the department's manager). A click reports the action
// (0 to 7) and the target id; the menu stays open until its page hides it,
// and hides itself when another window becomes active.
//
// GUI thread only.
#pragma once

#include <QWidget>

class QPushButton;

class CDepartmentSettingWidget : public QWidget
{
    Q_OBJECT
public:
    enum Flag { FlagRename = 1, FlagBatch = 2, FlagMember = 4, FlagManager = 8 };
    static constexpr int kButtonHeight = 48;
    static constexpr int kActionCount = 8;

    explicit CDepartmentSettingWidget(QWidget *parent = nullptr);

    void setTargetId(qint64 id) { m_targetId = id; }
    qint64 targetId() const { return m_targetId; }
    // Shows the buttons the flags allow; the height follows them.
    void setMenuFlags(int flags);
    QPushButton *button(int action) const { return m_buttons.value(action); }
    // Whether the flags show the action's button.
    static bool showsAction(int flags, int action);

signals:
    void signal_settingclicked(int action, qint64 id);

private slots:
    void onButtonClicked(int action);

protected:
    bool event(QEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
    qint64 m_targetId = 0;
};
