/*
 * Builds a frameless, application-modal dialog around one combo box and sends the chosen entry as
 * a change of manager. setProject stores the project id and refills the combo from the project
 * CProjectManager holds; each entry shows a name and carries the member's id as item data. The
 * confirm button reads that id back, so setProject has to run before the dialog can send anything
 * useful. The cancel button only closes.
 */
#include <projects/settings/cprojectmemberswidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/settings/settingslooks.h>

#include <core/methodtype.h>
#include <core/records/taskbo.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CProjectMembersWidget::CProjectMembersWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CProjectMembersWidget"));
    setFixedSize(618, 360);
    auto *outer = new QVBoxLayout(this);
    // The margin keeps child widgets off the outermost 5 pixels, so the frame drawn in paintEvent
    // is not covered by them.
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(0);
    outer->addWidget(dialoglooks::titleBar(this, QStringLiteral("转让项目")));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(30, 40, 30, 43);
    column->setSpacing(12);
    auto *captionRow = new QHBoxLayout;
    auto *star = new QLabel(QStringLiteral("*"), body);
    star->setObjectName(QStringLiteral("label_3"));
    star->setMaximumWidth(8);
    star->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    captionRow->addWidget(star);
    auto *caption = new QLabel(QStringLiteral("转让给:"), body);
    caption->setObjectName(QStringLiteral("label_2"));
    caption->setStyleSheet(QStringLiteral("font: 11pt \"微软雅黑\";color: rgb(102, 102, 102);"));
    captionRow->addWidget(caption, 1);
    column->addLayout(captionRow);
    m_combo = new QComboBox(body);
    m_combo->setObjectName(QStringLiteral("comboBox"));
    m_combo->setMinimumHeight(38);
    m_combo->setStyleSheet(QStringLiteral(
        "QComboBox{background:#f8f8fc;border:1px solid #dbdbdb;border-radius:2px;color:rgb(102,102,102);"
        "padding-left:10px;}QComboBox::drop-down{width:30px;border:0px;}"
        "QComboBox::down-arrow{image:url(:/style/blue/signin/drop_down_icon_hover.png);}"
        "QComboBox::down-arrow:hover{image:url(:/style/blue/signin/drop_down_icon.png);}"
        "QComboBox QAbstractItemView::item{height:50px;}"));
    column->addWidget(m_combo);
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *cancel = projectsettings::button(body, "cancelBtn", QStringLiteral("取消"), false);
    QPushButton *ok = projectsettings::button(body, "okBtn", QStringLiteral("确定"), true);
    buttons->addWidget(cancel);
    buttons->addSpacing(20);
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);
    outer->addWidget(body, 1);

    setWindowModality(Qt::ApplicationModal);
    // The hint is added to the existing flags so that the dialog keeps its window type. Qt hides a
    // visible widget when its flags change, which is why this belongs in the constructor, before
    // the first show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    setModal(true);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &CProjectMembersWidget::onBtnOkClicked);
}

void CProjectMembersWidget::setProject(qint64 projectId)
{
    m_projectId = projectId;
    fillCandidates();
}

void CProjectMembersWidget::fillCandidates()
{
    TaskBo project;
    if (!CProjectManager::instance()->projectById(project, m_projectId, false))
        return;
    // Without clearing, a second setProject would append the new members to those of the previous
    // project.
    m_combo->clear();
    for (const TaskMemberBean &member : qAsConst(project.memberBeans)) {
        if (member.relationType == 1)
            continue;
        // The id travels as item data, so two members with the same name remain distinct choices.
        m_combo->addItem(QIcon(), member.personName, qlonglong(member.resourceId));
    }
}

void CProjectMembersWidget::onBtnOkClicked()
{
    // No one to hand the project to: a hand-over to nobody is not sent.
    const qint64 managerId = m_combo->currentData().toLongLong();
    // An empty combo gives an invalid QVariant, which converts to 0, and an entry whose id is 0 is
    // refused in the same way.
    if (m_combo->count() == 0 || managerId == 0) {
        CTools::showTip(QStringLiteral("请选择要转让的项目成员"));
        return;
    }
    ManagerChange change;
    change.taskId = m_projectId;
    change.managerId = managerId;
    // The tip is set up before the request goes out, and its text takes the name from the combo
    // while the selection is still there.
    projectsettings::tipOutcome(MethodType_DeedProject, m_projectId,
        QStringLiteral("你已转让项目给（%1）！").arg(m_combo->currentText()));
    CProjectManager::instance()->DeedProject(change);
    // The signal and the close follow the call directly; neither waits for the service to answer.
    emit signal_selectok(false);
    close();
}

void CProjectMembersWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    paintShadowFrame(this, Qt::black);
}
