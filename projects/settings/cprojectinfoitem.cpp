#include <projects/settings/cprojectinfoitem.h>

#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/documents/documenthelpers.h>
#include <data/im/cmessagemanager.h>
#include <data/projects/cprojectmanager.h>
#include <projects/looks/rowlooks.h>
#include <projects/settings/cprojectcinfoitem.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/lists/projectrowwidth.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTeamChat = 1;
constexpr int kShadow = 5;

const QString kArrowOpen
    = QStringLiteral("QLabel{image:url(:/style/blue/team/team_statistics_pingjia_open_n.png);}"
                     "QLabel:hover{image:url(:/style/blue/team/team_statistics_pingjia_open_h.png);}");
const QString kArrowClose
    = QStringLiteral("QLabel{image:url(:/style/blue/team/team_statistics_pingjia_close_n.png);}"
                     "QLabel:hover{image:url(:/style/blue/team/team_statistics_pingjia_close_h.png);}");

// The card's frame: a soft shadow around its body, fading to nothing outwards.
class CardShadow : public QWidget
{
public:
    explicit CardShadow(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int k = 0; k < kShadow; ++k) {
            painter.setPen(QColor(0, 0, 0, 20 * (k + 1) / kShadow));
            painter.drawRect(rect().adjusted(k, k, -k - 1, -k - 1));
        }
    }
};

QWidget *headerLine(QWidget *parent, const char *name)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background-color:#dbdbdb;"));
    return line;
}

QWidget *header(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFixedHeight(33);
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setStyleSheet(QStringLiteral("QWidget#%1{background-color:rgb(238, 239, 244);}").arg(name));
    return widget;
}

} // namespace

CProjectInfoItem::CProjectInfoItem(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_dot->hide();
    m_arrow->installEventFilter(this);
    m_body->installEventFilter(this);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CProjectInfoItem::onResponseGetProjectDetial);
    connect(CMessageManager::instance(), &CMessageManager::signal_comingchatmessage, this,
        &CProjectInfoItem::onResponseComingChatMessage);
}

CProjectInfoItem::~CProjectInfoItem() = default;

void CProjectInfoItem::buildForm()
{
    setObjectName(QStringLiteral("CProjectInfoItem"));
    resize(880, 268);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *bag = new QWidget(this);
    bag->setObjectName(QStringLiteral("widget_bag"));
    bag->setAttribute(Qt::WA_StyledBackground);
    bag->setStyleSheet(QStringLiteral("QWidget#widget_bag{background-color:rgb(238, 239, 244);}"));
    outer->addWidget(bag);
    auto *bagLayout = new QVBoxLayout(bag);
    bagLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    bagLayout->setSpacing(0);
    bagLayout->setContentsMargins(1, 1, 1, 20);

    m_bagLayout = bagLayout;

    auto *card = new CardShadow(bag);
    card->setObjectName(QStringLiteral("widget_5"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setSpacing(0);
    cardLayout->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    bagLayout->addWidget(card);

    m_body = new QWidget(card);
    m_body->setObjectName(QStringLiteral("widget_zxm_bak"));
    m_body->setFixedHeight(74);
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setAttribute(Qt::WA_Hover);
    m_body->setStyleSheet(QStringLiteral("QWidget#widget_zxm_bak{background-color:#ffffff;}"
                                         "QWidget#widget_zxm_bak:hover{background-color:#f8f8f8;}"));
    cardLayout->addWidget(m_body);
    auto *row = new QHBoxLayout(m_body);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(40);
    row->setContentsMargins(0, 0, 30, 0);

    m_stripe = new QLabel(m_body);
    m_stripe->setObjectName(QStringLiteral("label_Type"));
    m_stripe->setFixedSize(4, 74);
    m_stripe->setStyleSheet(
        QStringLiteral("QLabel[status=\"normal\"]{background-color:transparent;}"
                       "QLabel[status=\"general\"]{background-color:rgba(255,175,56,255);}"
                       "QLabel[status=\"exigence\"]{background-color:rgba(255,79,62,255);}"));
    row->addWidget(m_stripe);

    auto *namePart = new QWidget(m_body);
    namePart->setObjectName(QStringLiteral("widget_name_state"));
    namePart->setMinimumWidth(100);
    auto *nameLayout = new QHBoxLayout(namePart);
    nameLayout->setSpacing(0);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    m_state = new QLabel(namePart);
    m_state->setObjectName(QStringLiteral("xmzt_label"));
    m_state->setFixedSize(20, 20);
    m_state->setStyleSheet(
        rowlooks::pictureStyle(QStringLiteral("/style/blue/team/team_statistics_project_going_n.png")));
    nameLayout->addWidget(m_state);
    nameLayout->addSpacing(16);
    auto *pictureBox = new QWidget(namePart);
    pictureBox->setObjectName(QStringLiteral("widget_4"));
    pictureBox->setFixedSize(35, 40);
    m_picture = new QLabel(pictureBox);
    m_picture->setObjectName(QStringLiteral("label_2"));
    m_picture->setGeometry(0, 5, 30, 30);
    m_picture->setStyleSheet(
        QStringLiteral("QLabel{image:url(:/style/blue/xiangmu/project_project_n.png);}"
                       "QLabel:disabled{image:url(:/style/blue/xiangmu/project_project_e.png);}"));
    m_dot = new QWidget(pictureBox);
    m_dot->setObjectName(QStringLiteral("msgLabel"));
    m_dot->setAttribute(Qt::WA_StyledBackground);
    m_dot->setGeometry(26, 2, 8, 8);
    m_dot->setStyleSheet(rowlooks::unreadDotStyle());
    nameLayout->addWidget(pictureBox);
    nameLayout->addSpacing(20);
    m_title = new CElidedLabel(namePart);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setMinimumWidth(100);
    m_title->setMaximumWidth(500);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->setStyleSheet(QStringLiteral("QLabel{font:16px \"微软雅黑\";color:#333333;}"
                                          "QLabel:hover{color:#409cf2;}QLabel:disabled{color:#999999;}"));
    m_title->setText(QStringLiteral("project name"));
    nameLayout->addWidget(m_title, 1);
    row->addWidget(namePart, 2);

    auto *managerPart = new QWidget(m_body);
    managerPart->setObjectName(QStringLiteral("widget_fzr"));
    managerPart->setFixedWidth(160);
    auto *managerLayout = new QHBoxLayout(managerPart);
    managerLayout->setSpacing(0);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("负责人："), managerPart);
    caption->setObjectName(QStringLiteral("label_4"));
    caption->setFixedWidth(56);
    caption->setStyleSheet(QStringLiteral("font:14px;color:#999999;"));
    managerLayout->addWidget(caption);
    m_manager = new CElidedLabel(managerPart);
    m_manager->setObjectName(QStringLiteral("label_fzrmc"));
    m_manager->setFixedWidth(100);
    m_manager->setStyleSheet(
        QStringLiteral("QLabel{font:14px;color:#505052;}QLabel:disabled{color:#999999;}"));
    m_manager->setText(QStringLiteral("manager"));
    managerLayout->addWidget(m_manager);
    row->addWidget(managerPart, 1);

    auto *timePart = new QWidget(m_body);
    timePart->setObjectName(QStringLiteral("widget_sysj_bj"));
    auto *timeLayout = new QHBoxLayout(timePart);
    timeLayout->setSpacing(0);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    auto *daysPart = new QWidget(timePart);
    daysPart->setObjectName(QStringLiteral("widget"));
    daysPart->setMinimumWidth(255);
    auto *daysLayout = new QHBoxLayout(daysPart);
    daysLayout->setSpacing(30);
    daysLayout->setContentsMargins(0, 0, 30, 0);
    m_progress = new QProgressBar(daysPart);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setMinimumWidth(100);
    m_progress->setMaximumHeight(6);
    m_progress->setTextVisible(false);
    daysLayout->addWidget(m_progress, 1);
    m_days = new QLabel(QStringLiteral("剩余50天"), daysPart);
    m_days->setObjectName(QStringLiteral("label_sysj"));
    m_days->setFixedWidth(80);
    m_days->setStyleSheet(QStringLiteral("font:14px;color:#333333;"));
    daysLayout->addWidget(m_days);
    timeLayout->addWidget(daysPart, 1);
    auto *pinBox = new QWidget(timePart);
    pinBox->setObjectName(QStringLiteral("widget_2"));
    pinBox->setFixedWidth(20);
    auto *pinLayout = new QHBoxLayout(pinBox);
    pinLayout->setContentsMargins(0, 0, 0, 0);
    m_pinned = new QLabel(pinBox);
    m_pinned->setObjectName(QStringLiteral("label_8"));
    m_pinned->setFixedSize(20, 20);
    m_pinned->setStyleSheet(rowlooks::pictureStyle(QStringLiteral("/style/blue/xiangmu/project_top_p.png")));
    pinLayout->addWidget(m_pinned);
    timeLayout->addWidget(pinBox);
    row->addWidget(timePart, 2);
    ProjectRowWidth::Parts parts;
    parts.row = row;
    parts.spacing = row->spacing();
    parts.timePart = timePart;
    parts.timeStretch = 2;
    parts.bar = m_progress;
    parts.days = m_days;
    parts.more = [daysPart](bool narrow) { daysPart->setMinimumWidth(narrow ? 0 : 255); };
    m_width = std::make_unique<ProjectRowWidth>(kFullWidth, std::move(parts));

    m_cardLayout = cardLayout;

    m_footer = new QWidget(card);
    m_footer->setObjectName(QStringLiteral("widget_8"));
    m_footer->setFixedHeight(kFooterHeight);
    m_footer->setAttribute(Qt::WA_StyledBackground);
    m_footer->setStyleSheet(
        QStringLiteral("QWidget#widget_8{background-color:#ffffff;border-top:1px solid #dbdbdb;}"));
    auto *footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(0, 1, 0, 0);
    m_arrow = new QLabel(m_footer);
    m_arrow->setObjectName(QStringLiteral("label_11"));
    m_arrow->setFixedSize(20, 20);
    m_arrow->setCursor(Qt::PointingHandCursor);
    m_arrow->setStyleSheet(kArrowOpen);
    footerLayout->addWidget(m_arrow, 0, Qt::AlignCenter);
    cardLayout->addWidget(m_footer);
    // A list item taller than the card (the height counts the footer, which
    // a card without sub-projects hides) leaves the room below the card.
    bagLayout->addStretch(1);
}

// Most cards are never unfolded and many have no sub-project the manager
// holds: the list is made with the first row it is to show.
QListWidget *CProjectInfoItem::subProjectList()
{
    if (m_list)
        return m_list;
    m_childPage = new QWidget(m_cardLayout->parentWidget());
    m_childPage->setObjectName(QStringLiteral("childPage"));
    m_childPage->setAttribute(Qt::WA_StyledBackground);
    m_childPage->setStyleSheet(QStringLiteral("QWidget#childPage{background-color:#ffffff;}"));
    auto *childLayout = new QVBoxLayout(m_childPage);
    childLayout->setSpacing(0);
    childLayout->setContentsMargins(0, 0, 0, 0);
    childLayout->addWidget(headerLine(m_childPage, "line_3"));
    m_list = new QListWidget(m_childPage);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget{border:none;background:#ffffff;}"
                       "QListWidget::item:hover,QListWidget::item:selected{background:#f8f8f8;}"));
    childLayout->addWidget(m_list);
    // Above the footer, the card's last part.
    m_cardLayout->insertWidget(m_cardLayout->count() - 1, m_childPage);

    m_childPage->hide();
    return m_list;
}

// Only a month's first card shows its header: it is made when first shown.
void CProjectInfoItem::makeMonthHeader()
{
    m_monthHeader = header(m_bagLayout->parentWidget(), "widget_7");
    auto *monthLayout = new QHBoxLayout(m_monthHeader);
    monthLayout->setContentsMargins(9, 6, 0, 6);
    m_month = new QLabel(QStringLiteral("5月"), m_monthHeader);
    m_month->setObjectName(QStringLiteral("label_month"));
    m_month->setAlignment(Qt::AlignCenter);
    m_month->setStyleSheet(QStringLiteral("font:16px;color:#666666;"));
    monthLayout->addWidget(m_month);
    m_bagLayout->insertWidget(0, m_monthHeader);
    setMonthText();
}

void CProjectInfoItem::setMonthText()
{
    const QDate start = startDate();
    m_month->setText(QStringLiteral("%1年%2月").arg(start.year()).arg(start.month()));
}

void CProjectInfoItem::setProjectInfo(const TaskBo &project)
{
    m_project = project;
    if (m_expanded)
        setExpanded(false);
    const TaskSummaryBean &s = m_project.summaryBean;

    m_state->setStyleSheet(rowlooks::pictureStyle(projectStateIcon(s.tstate)));
    m_title->setElidedText(s.title);
    if (m_month)
        setMonthText();

    bool overdue = false;
    m_days->setText(remainingDaysText(s.tstate, s.daysRemaining, overdue));
    m_days->setStyleSheet(QStringLiteral("font:14px;color:%1;")
                              .arg(overdue ? QLatin1String("#fc4c45") : QLatin1String("#333333")));
    m_progress->setStyleSheet(rowlooks::progressStyle(overdue));
    m_progress->setValue(overdue ? 100 : std::clamp(s.progress, 0, 100));

    QString manager = s.managerName.isEmpty() ? m_project.managerName() : s.managerName;
    if (m_showCompanyName && s.ownerType == CProjectManager::kOwnerTypeCompany) {
        const QString listed = CProjectManager::instance()->managerNameById(s.id);
        if (!listed.isEmpty())
            manager = listed;
    }
    m_manager->setElidedText(manager);

    const QString status = rowlooks::importanceStatus(s.important);
    if (!status.isEmpty())
        rowlooks::setStatus(m_stripe, status);
    m_pinned->setVisible(s.topId != 0);

    m_width->setDated(s.endDate.isValid());

    refreshSubProjects();
    if (!showsFoldFooter(m_project)) {
        m_footer->hide();
        if (m_childPage)
            m_childPage->hide();
    } else {
        m_footer->show();
        if (m_childPage)
            m_childPage->setMaximumHeight(kSubRowHeight * m_list->count());
    }
    updateUnreadDot();
    m_body->setEnabled(checkProjectAccess(m_project, false));
}

void CProjectInfoItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_width->resized(width());
}

void CProjectInfoItem::refreshSubProjects()
{
    const QSet<qint64> &ids = m_project.childIds;
    for (auto it = m_childRows.begin(); it != m_childRows.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        QListWidgetItem *item = it.value();
        if (QWidget *row = m_list->itemWidget(item)) {
            m_list->removeItemWidget(item);
            delete row;
        }
        delete item;
        it = m_childRows.erase(it);
    }

    // The set has no order of its own; new rows follow the ids, so that a
    // card lists its sub-projects the same way every time.
    QList<qint64> ordered(ids.cbegin(), ids.cend());
    std::sort(ordered.begin(), ordered.end());
    for (qint64 id : ordered) {
        TaskBo subProject;
        if (!CProjectManager::instance()->projectById(subProject, id, false))
            continue;
        if (QListWidgetItem *item = m_childRows.value(id)) {
            if (auto *row = qobject_cast<CProjectCInfoItem *>(m_list->itemWidget(item)))
                row->setProjectInfo(subProject);
            continue;
        }
        auto *row = new CProjectCInfoItem(this);
        row->setProjectInfo(subProject);
        connect(
            row, &CProjectCInfoItem::signal_projectClicked, this, &CProjectInfoItem::signal_projectClicked);
        auto *item = new QListWidgetItem;
        item->setSizeHint(QSize(0, kSubRowHeight));
        subProjectList()->addItem(item);
        m_list->setItemWidget(item, row);
        m_childRows.insert(id, item);
    }
}

void CProjectInfoItem::setShowCompanyName(bool show)
{
    m_showCompanyName = show;
}

void CProjectInfoItem::setExpandButtonVisible(bool, bool visible)
{
    if (!m_monthHeader) {
        if (!visible)
            return;
        makeMonthHeader();
    }
    m_monthHeader->setVisible(visible);
}

int CProjectInfoItem::expandedHeight() const
{
    return heightFor(m_monthHeader && !m_monthHeader->isHidden());
}

// static
int CProjectInfoItem::heightFor(bool monthHeader)
{
    return 135 + (monthHeader ? 33 : 0);
}

int CProjectInfoItem::childCount() const
{
    return m_project.subList.size();
}

QDate CProjectInfoItem::startDate() const
{
    return startDateOf(m_project);
}

// static
bool CProjectInfoItem::showsFoldFooter(const TaskBo &project)
{
    return !project.childIds.isEmpty();
}

// static
QDate CProjectInfoItem::startDateOf(const TaskBo &project)
{
    return serviceDay(project.summaryBean.createDate);
}

QList<CProjectCInfoItem *> CProjectInfoItem::subProjectRows() const
{
    QList<CProjectCInfoItem *> rows;
    for (int i = 0; m_list && i < m_list->count(); ++i) {
        if (auto *row = qobject_cast<CProjectCInfoItem *>(m_list->itemWidget(m_list->item(i))))
            rows << row;
    }
    return rows;
}

CProjectCInfoItem *CProjectInfoItem::subProjectRow(qint64 id) const
{
    QListWidgetItem *item = m_childRows.value(id);
    return item ? qobject_cast<CProjectCInfoItem *>(m_list->itemWidget(item)) : nullptr;
}

void CProjectInfoItem::setExpanded(bool expanded)
{
    m_expanded = expanded;
    const int rows = m_list ? m_list->count() : 0;
    if (rows > 0) {
        if (expanded) {
            m_childPage->setMaximumHeight(QWIDGETSIZE_MAX);
            m_childPage->setFixedHeight(kSubRowHeight * rows + 1);
            m_childPage->show();
        } else {
            m_childPage->hide();
        }
    }
    m_arrow->setStyleSheet(expanded ? kArrowClose : kArrowOpen);
}

bool CProjectInfoItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_arrow) {
            setExpanded(!m_expanded);
            emit signal_expand(m_project.summaryBean.id, m_expanded ? 1 : 0);
            return true;
        }
        if (watched == m_body)
            emit signal_projectClicked(m_project.summaryBean.id);
    }
    return QWidget::eventFilter(watched, event);
}

void CProjectInfoItem::onResponseGetProjectDetial(qlonglong id)
{
    if (id != m_project.summaryBean.id)
        return;
    TaskBo copy;
    if (CProjectManager::instance()->projectById(copy, id, false))
        setProjectInfo(copy);
}

void CProjectInfoItem::onResponseComingChatMessage(int type, qlonglong, qlonglong)
{
    if (type == kTeamChat)
        updateUnreadDot();
}

void CProjectInfoItem::updateUnreadDot()
{
    m_dot->setVisible(CMessageManager::instance()->message(kTeamChat, m_project.summaryBean.id).count != 0);
}
