/*
 * Builds an address-book row whose inner frame fills the widget, and shows a TaskBo in it.
 * setGroup is the one path from a record to the labels and picture: the creator calls it, and a
 * detail reply with the same id makes onResponseGetQzDetail read the record again and pass it
 * through setGroup once more. Presses are picked up by an event filter on the frame and leave as
 * signal_chatclicked; selection touches only the row's look, not the record.
 */
#include <contacts/page/cqzitemwidget.h>

#include <contacts/page/clxrfzitemwidget.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CQzItemWidget::CQzItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_frame(new QWidget(this))
    , m_icon(new CLabel(m_frame))
    , m_title(new CElidedLabel)
    , m_manager(new CElidedLabel)
{
    setObjectName(QStringLiteral("CQzItemWidget"));
    setFocusPolicy(Qt::NoFocus);
    resize(200, 60);
    setMaximumSize(300, 60);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    m_frame->setObjectName(QStringLiteral("widget"));
    m_frame->setAttribute(Qt::WA_StyledBackground, true);
    // These rules match on the status property, so the words given to setStatusProperty must be
    // spelled normal or selected; with another word none of the three applies.
    m_frame->setStyleSheet(QStringLiteral("QWidget#widget[status=\"normal\"]{background-color:#ffffff;}"
                                          "QWidget#widget[status=\"normal\"]:hover{background-color:#f5f5f5;}"
                                          "QWidget#widget[status=\"selected\"]{background-color:#f5f5f5;}"));
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(30, 30);
    m_icon->disableRoundClip();
    m_icon->setStyleSheet(QStringLiteral("background:transparent;"));
    auto *info = new QWidget(m_frame);
    info->setObjectName(QStringLiteral("widget_info"));
    info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *texts = new QVBoxLayout(info);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title->setParent(info);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;background:transparent;"));
    m_manager->setParent(info);
    m_manager->setObjectName(QStringLiteral("label_fzr"));
    m_manager->setStyleSheet(QStringLiteral("font:12px \"微软雅黑\";color:#999999;background:transparent;"));
    texts->addWidget(m_title);
    texts->addWidget(m_manager);
    auto *number = new QLabel(m_frame);
    number->setObjectName(QStringLiteral("labelNumber"));
    number->setFixedSize(17, 17);
    number->setAlignment(Qt::AlignCenter);
    number->hide();
    auto *layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(29, 5, 20, 5);
    layout->setSpacing(6);
    layout->addWidget(m_icon);
    layout->addWidget(info);
    layout->addWidget(number);
    setStatusProperty(m_frame, "normal");
    m_frame->installEventFilter(this);
    connect(CChatGroupManager::instance(), &CChatGroupManager::signal_response_gettlzdetail, this,
        &CQzItemWidget::onResponseGetQzDetail);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getgsdetail, this,
        [this](qlonglong id) { onResponseGetQzDetail(id); });
}

void CQzItemWidget::setGroup(const TaskBo &group)
{
    m_group = group;
    m_kind = group.summaryBean.tcategory;
    m_manager->setElidedText(QStringLiteral("负责人：") + group.summaryBean.managerName);
    m_title->setElidedText(group.summaryBean.title);
    // Kind 4 gets the first picture; kind 5, like any other value, gets the second. Either is
    // stretched to the icon's fixed 30 by 30, whatever its proportions.
    const QString picture = m_kind == 4 ? QStringLiteral(":/style/blue/contacts/tongxunl_data_icon_head.png")
                                        : QStringLiteral(":/style/blue/contacts/tongxunl_gs_icon_head.png");
    m_icon->setPixmap(
        QPixmap(picture).scaled(m_icon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QString CQzItemWidget::titleText() const
{
    // Reads the tooltip because the displayed text may be shortened to fit, so this relies on
    // CElidedLabel keeping its tooltip in step with setElidedText.
    return m_title->toolTip();
}

QString CQzItemWidget::managerText() const
{
    return m_manager->toolTip();
}

void CQzItemWidget::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_selected = selected;
    setStatusProperty(m_frame, selected ? "selected" : "normal");
}

void CQzItemWidget::onResponseGetQzDetail(qint64 id)
{
    // Replies from both managers for any group arrive here. The match is on the record's own id,
    // not on the teamId that a press reports.
    if (id != m_group.summaryBean.id)
        return;
    TaskBo fresh;
    // The row's kind, not the sender, decides which manager is asked. When that manager does not
    // have the id, the row keeps what it shows.
    const bool found = m_kind == 5 ? CTeamManager::instance()->teamById(fresh, id)
                                   : CChatGroupManager::instance()->chatGroupById(id, fresh);
    if (found)
        setGroup(fresh);
}

bool CQzItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress)
        emit signal_chatclicked(m_kind, CChatGroupManager::teamKey(m_group.summaryBean.teamId));
    // The press is only observed: the base filter's result lets it go on to the frame as usual.
    return QWidget::eventFilter(watched, event);
}
