/*
 * Builds one button per operation up front and afterwards only shows or hides them. The position
 * in kEntries is the action number that showsAction, m_buttons and the emitted signal share. The
 * owner gives the target id and the flags before showing the menu; a click hands back the action
 * with that id, and carrying it out is left to the receiver.
 */
#include <company/organization/cdepartmentsettingwidget.h>

#include <platform/windowlooks/translucency.h>
#include <widgets/popupdismissal.h>

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct MenuEntry
{
    const char *objectName;
    const char *text;
};

// The order matters: CDepartmentIteamWidget::runSetting switches on the same positions, so moving
// a row would make its button run another operation. Row 1, "删除该部门", is case 1 there.
const MenuEntry kEntries[CDepartmentSettingWidget::kActionCount] = {
    {"btnCmmbm", "重新命名"},
    {"btnScbm", "删除该部门"},
    {"btnTjbmcy", "添加部门成员"},
    {"btnPlczcy", "批量操作成员"},
    {"btnYdyg", "移动该员工"},
    {"btnScyg", "删除该员工"},
    {"btnSwbmfzr", "设为部门负责人"},
    {"btnJcbmfzr", "解除部门负责人身份"},
};

const char kShadowStyle[] = "#widget_bk{background:transparent;border:5px solid transparent;"
                            "border-image:none;}"
                            "#widget{background:#ffffff;border:1px solid #dbdbdb;border-radius:2px;}"
                            "QPushButton{background:#ffffff;border:none;color:#666666;"
                            "font:14px \"微软雅黑\";}"
                            "QPushButton:hover{background:#f8f8f8;}";

} // namespace

// The flags pick the entries as follows: 3 shows actions 0 to 3, 4 shows 4, 5 and 6, and 12 shows
// 4, 5 and 7. With 0 only action 2, adding members, remains.
bool CDepartmentSettingWidget::showsAction(int flags, int action)
{
    const bool rename = flags & FlagRename;
    const bool batch = flags & FlagBatch;
    const bool member = flags & FlagMember;
    const bool manager = flags & FlagManager;
    switch (action) {
    case 0:
    case 1:
        return rename;
    case 2:
        return !member;
    case 3:
        return batch;
    case 4:
    case 5:
        return member;
    case 6:
        return member && !manager;
    case 7:
        return member && manager;
    default:
        return false;
    }
}

CDepartmentSettingWidget::CDepartmentSettingWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("部门设置"));
    setWindowFlags(Qt::WindowFlags(0xe800));
    translucency::makeTranslucent(this);
    resize(170, 394);
    setStyleSheet(QString::fromUtf8(kShadowStyle));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *shadow = new QWidget(this);
    shadow->setObjectName(QStringLiteral("widget_bk"));
    outer->addWidget(shadow);
    auto *shadowLayout = new QVBoxLayout(shadow);
    shadowLayout->setContentsMargins(5, 5, 5, 5);
    auto *body = new QWidget(shadow);
    body->setObjectName(QStringLiteral("widget"));
    shadowLayout->addWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int action = 0; action < kActionCount; ++action) {
        auto *button = new QPushButton(QString::fromUtf8(kEntries[action].text), body);
        button->setObjectName(QString::fromLatin1(kEntries[action].objectName));
        button->setFixedHeight(kButtonHeight);
        if (action < 2)
            button->setMinimumWidth(118);
        button->setCursor(Qt::PointingHandCursor);
        column->addWidget(button);
        // action is captured by value, since the loop variable no longer exists when a click
        // comes.
        connect(button, &QPushButton::clicked, this, [this, action] { onButtonClicked(action); });
        m_buttons.append(button);
    }
}

void CDepartmentSettingWidget::setMenuFlags(int flags)
{
    // Counted from the flags rather than from isVisible(), which is false for every button while
    // the menu itself is hidden.
    int shown = 0;
    for (int action = 0; action < kActionCount; ++action) {
        const bool show = showsAction(flags, action);
        m_buttons.at(action)->setVisible(show);
        shown += show ? 1 : 0;
    }
    // Hidden buttons take no room in the layout, so the height is counted from the shown ones:
    // flags 3 give 4 * 48 + 12 = 204, flags 4 give 3 * 48 + 12 = 156.
    setFixedHeight(kButtonHeight * shown + 12);
}

void CDepartmentSettingWidget::onButtonClicked(int action)
{
    emit signal_settingclicked(action, m_targetId);
}

bool CDepartmentSettingWidget::event(QEvent *event)
{
    // The event still goes on to QWidget after hiding, so its normal handling is not cut short.
    if (dismissesPopup(event))
        hide();
    return QWidget::event(event);
}
