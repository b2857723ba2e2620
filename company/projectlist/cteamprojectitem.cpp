/*
 * Builds and refills the project cards of a department's list, and the sub-project rows inside
 * each card. A card is made to be reused: setProject copies a record, restyles only what the
 * record calls for, refills the sub-project rows and leaves the card closed, so an open project
 * needs setExpanded(true) afterwards. restylesFor weighs beforehand what such a refill would cost,
 * so that a caller can pick the cheapest card for a project. Looks are driven by object names and
 * a status property that the sheet from listStyle selects on. Presses leave as signals carrying
 * the project id, and a project detail response makes the widgets that show that project reload it
 * from CProjectManager.
 */
#include <company/projectlist/cteamprojectitem.h>

#include <company/hr/hrforms.h>
#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/documents/documenthelpers.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/lists/projectrowwidth.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kSubTitleWidth = 306;
// Serves both as the width the manager's name is cut to and as the label's maximum width, so the
// cut text fits the label.
constexpr int kSubManagerWidth = 100;

// The parent owns the label. The object name is what the selectors in listStyle match, so a name
// changed in a constructor has to change in the sheet too.
QLabel *plainLabel(QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    // Titles and manager names come from project records. Left to detect the format itself, QLabel
    // would render a title such as "<b>Plan</b>" as markup instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Used for the card's title and manager, whose text is set through hrforms::setElided. The
// sub-project rows use plain labels with setCut instead.
CElidedLabel *elidedLabel(QWidget *parent, const char *objectName)
{
    auto *label = new CElidedLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The text cut on the right to `width` pixels of the label's font, whole as
// its tool tip.
void setCut(QLabel *label, const QString &text, int width)
{
    // The cut is made once, with the font the label has at this moment. A later change of font or
    // width does not cut again until the next setProject.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
    label->setToolTip(text);
}

// The summary's manager name wins, and the record's own managerName() is asked only when the
// summary has none. Cards and sub-project rows both go through here, so they follow the same
// order.
QString managerOf(const TaskBo &project)
{
    return project.summaryBean.managerName.isEmpty() ? project.managerName()
                                                     : project.summaryBean.managerName;
}

// The looks a project gives a card: its state picture, its importance bar
// and whether its time ran out (the days and the progress bar).
struct CardLooks
{
    // Empty for a tstate outside 0 to 5. setProject then leaves the state label's status alone,
    // and restyles counts no change for it.
    QString state;
    // Empty when the importance is outside 0 to 2, with the same effect on the bar as an empty
    // state has on the picture.
    QString level;
    // Never empty: it is either "outTime" or "normal", and the days label and the progress bar
    // share it.
    QString time;
};

// Shared by setProject, which applies the looks, and restylesFor, which only compares them. A
// status worked out anywhere else would make the cost estimate disagree with the fill.
CardLooks looksOf(const TaskBo &project)
{
    const TaskSummaryBean &summary = project.summaryBean;
    CardLooks looks;
    switch (summary.tstate) {
    case 0:
    case 3:
        looks.state = QStringLiteral("runing");
        break;
    case 1:
    case 2:
        looks.state = QStringLiteral("finish");
        break;
    case 4:
    case 5:
        looks.state = QStringLiteral("stop");
        break;
    default:
        break;
    }
    // Indexed by the importance itself, so the order matters: 0 gives "normal", 1 "general" and 2
    // "exigence". The range check below has to match the length of this table.
    static const char *const kLevels[] = {"normal", "general", "exigence"};
    if (summary.important >= 0 && summary.important <= 2)
        looks.level = QLatin1String(kLevels[summary.important]);
    bool overdue = false;
    // Called only for the overdue flag it sets; the text it returns is dropped here and fetched
    // again in setProject.
    remainingDaysText(summary.tstate, summary.daysRemaining, overdue);
    looks.time = overdue ? QStringLiteral("outTime") : QStringLiteral("normal");
    return looks;
}

// Whether a label of a status shows another one (an empty wanted status
// leaves the label as it is).
bool restyles(const QWidget *widget, const QString &wanted)
{
    // Reads the same property the sheet selects on. A label that has no status yet gives an empty
    // string, so any status wanted of it counts as a change.
    return !wanted.isEmpty() && widget->property("status").toString() != wanted;
}

} // namespace

// ------------------------------------------------------------ sub-project row

CTeamCProjectItem::CTeamCProjectItem(QWidget *parent)
    : QWidget(parent)
{
    resize(842, kRowHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("subProjectRow"));
    m_container->setAttribute(Qt::WA_StyledBackground);
    // syncSubProjects gives the list item the same height constant, and setExpanded multiplies it
    // by the number of rows. All three have to stay the same for the rows to fit the opened page.
    m_container->setFixedHeight(kRowHeight);
    outer->addWidget(m_container);
    auto *row = new QHBoxLayout(m_container);
    row->setContentsMargins(69, 1, 80, 1);
    row->setSpacing(20);
    m_icon = new QLabel(m_container);
    m_icon->setFixedSize(24, 24);
    row->addWidget(m_icon);
    m_name = plainLabel(m_container, "subProjectName");
    m_name->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_name);
    row->addStretch(1);
    auto *managerGroup = new QWidget(m_container);
    managerGroup->setMaximumWidth(150);
    auto *managerRow = new QHBoxLayout(managerGroup);
    managerRow->setContentsMargins(0, 0, 0, 0);
    managerRow->addWidget(plainLabel(managerGroup, "subManagerCaption"));
    // The caption is fetched back from the layout by position, so it has to stay the first item of
    // this row; the static cast relies on plainLabel having made it.
    static_cast<QLabel *>(managerRow->itemAt(0)->widget())->setText(QStringLiteral("负责人："));
    m_manager = plainLabel(managerGroup, "subManagerName");
    m_manager->setMaximumWidth(kSubManagerWidth);
    managerRow->addWidget(m_manager);
    row->addWidget(managerGroup);
    // Each row listens to the shared manager and picks out its own project in the handler. With
    // the row as the receiver, Qt drops the connection when the row is destroyed.
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CTeamCProjectItem::onResponseGetProjectDetial);
}

void CTeamCProjectItem::setProject(const TaskBo &project)
{
    // The copy is kept because mousePressEvent and the detail handler need the project's id after
    // this call returns.
    m_project = project;
    const bool enterable = project.summaryBean.isGetInto != 0;
    const QString icon = QStringLiteral("QLabel{image: url(:%1);background-color: rgba(255, 255, 255, 0);}")
                             .arg(projectChildIcon(enterable));
    // A new sheet styles the label anew and reads its picture again.
    if (m_icon->styleSheet() != icon)
        m_icon->setStyleSheet(icon);
    setCut(m_name, project.summaryBean.title, kSubTitleWidth);
    setCut(m_manager, managerOf(project), kSubManagerWidth);
    // Disabling the container disables the labels in it, which switches the name to its :disabled
    // colour in the sheet. The icon goes by isGetInto instead, so the two are decided separately.
    m_container->setEnabled(checkProjectAccessByFlag(project, false));
}

void CTeamCProjectItem::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the row counts, not just one on the name. The base class then ignores
    // the event, so it can travel on to the list the row sits in.
    emit signal_projectClicked(m_project.summaryBean.id);
    QWidget::mousePressEvent(event);
}

void CTeamCProjectItem::onResponseGetProjectDetial(qint64 projectId)
{
    // The signal reaches all the rows there are, whichever project it is about, so those showing
    // another project drop out here.
    if (projectId != m_project.summaryBean.id)
        return;
    TaskBo fresh;
    // When the manager cannot supply the project, the row keeps showing the record it had.
    if (CProjectManager::instance()->projectById(fresh, projectId, false))
        setProject(fresh);
}

// ---------------------------------------------------------------- project row

CTeamProjectItem::CTeamProjectItem(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_yearStrip = new QWidget(this);
    m_yearStrip->setObjectName(QStringLiteral("widget_2"));
    m_yearStrip->setAttribute(Qt::WA_StyledBackground);
    // baseHeight adds the same constant for a strip that is shown, so the strip and the reported
    // height agree.
    m_yearStrip->setFixedHeight(kStripHeight);
    auto *yearRow = new QHBoxLayout(m_yearStrip);
    yearRow->setContentsMargins(0, 6, 0, 6);
    yearRow->setSpacing(3);
    // Adds a line at the current end of the year row. It is called once before and once after the
    // label is added, which puts the year between two lines.
    auto addLine = [this, yearRow] {
        auto *line = new QWidget(m_yearStrip);
        line->setObjectName(QStringLiteral("yearLine"));
        line->setAttribute(Qt::WA_StyledBackground);
        line->setFixedWidth(1);
        yearRow->addWidget(line);
    };
    addLine();
    m_year = plainLabel(m_yearStrip, "yearLabel");
    m_year->setFixedWidth(52);
    m_year->setAlignment(Qt::AlignCenter);
    yearRow->addWidget(m_year);
    addLine();
    yearRow->addStretch(1);
    column->addWidget(m_yearStrip);

    m_monthStrip = new QWidget(this);
    m_monthStrip->setObjectName(QStringLiteral("widget_7"));
    m_monthStrip->setAttribute(Qt::WA_StyledBackground);
    m_monthStrip->setFixedHeight(kStripHeight);
    auto *monthRow = new QHBoxLayout(m_monthStrip);
    monthRow->setContentsMargins(9, 6, 0, 6);
    m_month = plainLabel(m_monthStrip, "monthLabel");
    m_month->setFixedWidth(36);
    m_month->setAlignment(Qt::AlignCenter);
    monthRow->addWidget(m_month);
    monthRow->addStretch(1);
    column->addWidget(m_monthStrip);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("projectCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(1, 1, 1, 20);
    auto *shadow = new QWidget(card);
    shadow->setObjectName(QStringLiteral("projectShadow"));
    shadow->setAttribute(Qt::WA_StyledBackground);
    auto *inner = new QVBoxLayout(shadow);
    inner->setContentsMargins(5, 5, 5, 5);
    inner->setSpacing(0);
    cardColumn->addWidget(shadow);
    // The strips above have fixed heights, so this stretch hands all the remaining height to the
    // card. That is where the room for an opened child page comes from.
    column->addWidget(card, 1);

    m_block = new QWidget(shadow);
    m_block->setObjectName(QStringLiteral("widget_zxm_bak"));
    m_block->setAttribute(Qt::WA_StyledBackground);
    m_block->setAttribute(Qt::WA_Hover);
    m_block->setFixedHeight(74);
    m_block->setCursor(Qt::PointingHandCursor);
    auto *blockRow = new QHBoxLayout(m_block);
    blockRow->setContentsMargins(0, 0, 0, 0);
    blockRow->setSpacing(27);
    m_level = new QWidget(m_block);
    m_level->setObjectName(QStringLiteral("label_Type"));
    m_level->setAttribute(Qt::WA_StyledBackground);
    // As tall as the block, so the importance colour runs along its whole left edge; the two
    // heights have to change together.
    m_level->setFixedSize(4, 74);
    blockRow->addWidget(m_level);

    auto *titleGroup = new QWidget(m_block);
    titleGroup->setMinimumWidth(100);
    titleGroup->setMaximumWidth(332);
    auto *titleRow = new QHBoxLayout(titleGroup);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(16);
    m_state = plainLabel(titleGroup, "xmzt_label");
    m_state->setFixedSize(20, 20);
    titleRow->addWidget(m_state);
    m_picture = plainLabel(titleGroup, "projectPicture");
    m_picture->setFixedSize(30, 30);
    titleRow->addWidget(m_picture);
    m_title = elidedLabel(titleGroup, "projectTitle");
    m_title->setMinimumWidth(70);
    m_title->setMaximumWidth(250);
    m_title->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_title, 1);
    blockRow->addWidget(titleGroup, 1);

    auto *managerGroup = new QWidget(m_block);
    managerGroup->setFixedWidth(160);
    auto *managerRow = new QHBoxLayout(managerGroup);
    managerRow->setContentsMargins(0, 0, 0, 0);
    managerRow->setSpacing(0);
    QLabel *caption = plainLabel(managerGroup, "managerCaption");
    caption->setText(QStringLiteral("负责人："));
    caption->setFixedWidth(56);
    managerRow->addWidget(caption);
    m_manager = elidedLabel(managerGroup, "managerName");
    m_manager->setFixedWidth(100);
    managerRow->addWidget(m_manager);
    blockRow->addWidget(managerGroup);

    auto *timeGroup = new QWidget(m_block);
    timeGroup->setMinimumWidth(100);
    auto *timeRow = new QHBoxLayout(timeGroup);
    timeRow->setContentsMargins(0, 0, 80, 0);
    timeRow->setSpacing(30);
    m_progress = new QProgressBar(timeGroup);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setMinimumWidth(100);
    m_progress->setMaximumHeight(6);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    timeRow->addWidget(m_progress);
    m_days = plainLabel(timeGroup, "label_sysj");
    m_days->setFixedWidth(80);
    timeRow->addWidget(m_days);
    blockRow->addWidget(timeGroup, 1);
    inner->addWidget(m_block);
    ProjectRowWidth::Parts parts;
    parts.row = blockRow;
    parts.spacing = blockRow->spacing();
    parts.timePart = timeGroup;
    // Repeats the stretch timeGroup was added with above. The spacing is read back from the
    // layout, but this number is not, so a change there has to be made here as well.
    parts.timeStretch = 1;
    parts.bar = m_progress;
    parts.days = m_days;
    // A narrow row shrinks the right margin from 80 to 12, which gives 68 pixels back to the bar
    // and the days.
    parts.more = [timeRow](bool narrow) { timeRow->setContentsMargins(0, 0, narrow ? 12 : 80, 0); };
    m_width = std::make_unique<ProjectRowWidth>(kFullWidth, std::move(parts));

    m_childPage = new QWidget(shadow);
    m_childPage->setObjectName(QStringLiteral("childPage"));
    m_childPage->setAttribute(Qt::WA_StyledBackground);
    auto *childColumn = new QVBoxLayout(m_childPage);
    childColumn->setContentsMargins(0, 0, 0, 0);
    childColumn->setSpacing(0);
    auto *line = new QFrame(m_childPage);
    line->setObjectName(QStringLiteral("childLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    childColumn->addWidget(line);
    m_children = new QListWidget(m_childPage);
    m_children->setObjectName(QStringLiteral("childList"));
    m_children->setFrameShape(QFrame::NoFrame);
    m_children->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_children->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_children->setFocusPolicy(Qt::NoFocus);
    childColumn->addWidget(m_children);
    // A new card starts closed and without a toggle; setProject shows the toggle bar once a record
    // brings sub-projects.
    m_childPage->hide();
    inner->addWidget(m_childPage);

    m_toggleBar = new QWidget(shadow);
    m_toggleBar->setObjectName(QStringLiteral("widget_xszxm"));
    m_toggleBar->setAttribute(Qt::WA_StyledBackground);
    m_toggleBar->setFixedHeight(kToggleHeight);
    auto *toggleRow = new QHBoxLayout(m_toggleBar);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    m_toggle = plainLabel(m_toggleBar, "label_xszxm");
    m_toggle->setAttribute(Qt::WA_Hover);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFixedSize(120, kToggleHeight);
    toggleRow->addWidget(m_toggle, 0, Qt::AlignCenter);
    m_toggleBar->hide();
    inner->addWidget(m_toggleBar);

    // Starting statuses let the sheet's selectors match before the first fill and give restylesFor
    // something to compare with. The state label gets none, so on a new card any known state
    // counts as a restyle.
    hrforms::setStatus(m_toggle, QStringLiteral("open"));
    hrforms::setStatus(m_progress, QStringLiteral("normal"));
    hrforms::setStatus(m_days, QStringLiteral("normal"));
    hrforms::setStatus(m_level, QStringLiteral("normal"));
    // The toggle and the block are a plain label and a plain widget without a click signal, so
    // their presses are caught in eventFilter.
    m_toggle->installEventFilter(this);
    m_block->installEventFilter(this);
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CTeamProjectItem::onResponseGetProjectDetial);
}

QLabel *CTeamProjectItem::titleLabel() const
{
    return m_title;
}

QLabel *CTeamProjectItem::managerLabel() const
{
    return m_manager;
}

// Defined here, where projectrowwidth.h is included, because destroying the unique_ptr m_width
// needs the complete ProjectRowWidth type.
CTeamProjectItem::~CTeamProjectItem() = default;

// One sheet covers the cards, their sub-project rows and the list around them. Its selectors
// depend on the object names set in both constructors and on the status values used in looksOf and
// setExpanded; a mismatch raises no error, the look is just missing.
QString CTeamProjectItem::listStyle()
{
    return QStringLiteral(
        "QListWidget{background-color: rgb(238, 239, 244);border:none;}"
        "QListWidget::item{background:transparent;border:none;}"
        "#widget_2,#widget_7,#projectCard{background-color: rgb(238, 239, 244);}"
        "#yearLine{background:#dbdbdb;}"
        "QLabel#yearLabel{font:16px \"微软雅黑\";color:rgba(153, 153, 153, 1);}"
        "QLabel#monthLabel{font:16px \"微软雅黑\";color:#666666;}"
        "#projectShadow{background:white;border:4px solid rgba(0, 0, 0, 12);border-radius:2px;}"
        "#widget_zxm_bak{background:white;}"
        "#widget_zxm_bak:hover{background:#f8f8f8;}"
        "#widget_zxm_bak QWidget,#subProjectRow QWidget{background:transparent;}"
        "#label_Type[status=\"normal\"]{background:transparent;}"
        "#label_Type[status=\"general\"]{background:rgba(255, 175, 56, 255);}"
        "#label_Type[status=\"exigence\"]{background:rgba(255, 79, 62, 255);}"
        "QLabel#xmzt_label[status=\"runing\"]{image:url(:/style/blue/xiangmu/project_Completed_n.png);}"
        "QLabel#xmzt_label[status=\"finish\"]{image:url(:/style/blue/xiangmu/project_Finished_n.png);}"
        "QLabel#xmzt_label[status=\"stop\"]{image:url(:/style/blue/xiangmu/project_stop_n.png);}"
        "QLabel#projectPicture{image:url(:/style/blue/xiangmu/project_project_n.png);}"
        "QLabel#projectPicture:disabled{image:url(:/style/blue/xiangmu/project_project_e.png);}"
        "QLabel#projectTitle{font:16px \"微软雅黑\";color:#333333;}"
        "QLabel#projectTitle:hover{color:#409cf2;}"
        "QLabel#projectTitle:disabled{color:#999999;}"
        "QLabel#managerCaption{font:14px \"微软雅黑\";color:#999999;}"
        "QLabel#managerName{font:14px \"微软雅黑\";color:#505052;}"
        "QProgressBar#progressBar{background:#e5e5e5;border:none;border-radius:3px;}"
        "QProgressBar#progressBar[status=\"normal\"]::chunk{border-radius:3px;background:qlineargradient(x1:"
        "0,"
        "y1:0,x2:1,y2:0,stop:0 rgba(103, 134, 254, 255),stop:1 rgba(38, 207, 253, 255));}"
        "QProgressBar#progressBar[status=\"outTime\"]::chunk{border-radius:3px;background:qlineargradient(x1:"
        "0,"
        "y1:0,x2:1,y2:0,stop:0 rgba(146, 126, 250, 255),stop:1 rgba(245, 131, 237, 255));}"
        "QLabel#label_sysj[status=\"normal\"]{font:14px \"微软雅黑\";color:#333333;}"
        "QLabel#label_sysj[status=\"outTime\"]{font:14px \"微软雅黑\";color:#fc4c45;}"
        "#childPage{background:white;}"
        "QFrame#childLine{background:#dbdbdb;border:none;}"
        "QListWidget#childList{background:white;border:none;}"
        "QListWidget#childList::item:hover,QListWidget#childList::item:selected{background:#f8f8f8;}"
        "#widget_xszxm{background:white;}"
        "QLabel#label_xszxm{background-color: rgb(238, 239, 244);}"
        "QLabel#label_xszxm[status=\"open\"]{image:url(:/style/blue/team/"
        "team_statistics_pingjia_open_n.png);}"
        "QLabel#label_xszxm[status=\"open\"]:hover{image:url(:/style/blue/team/"
        "team_statistics_pingjia_open_h.png);}"
        "QLabel#label_xszxm[status=\"close\"]{image:url(:/style/blue/team/"
        "team_statistics_pingjia_close_n.png);}"
        "QLabel#label_xszxm[status=\"close\"]:hover{image:url(:/style/blue/team/"
        "team_statistics_pingjia_close_h.png);}"
        "#subProjectRow{background:white;border-bottom:1px solid #dbdbdb;}"
        "#subProjectRow:hover{background:#f8f8f8;}"
        "QLabel#subProjectName{font:14px \"微软雅黑\";color:#505052;}"
        "QLabel#subProjectName:hover{color:#409cf2;}"
        "QLabel#subProjectName:disabled{color:#999999;}"
        "QLabel#subManagerCaption{font:12px \"微软雅黑\";color:#999999;}"
        "QLabel#subManagerName{font:12px \"微软雅黑\";color:#505052;}");
}

void CTeamProjectItem::setProject(const TaskBo &project)
{
    const TaskSummaryBean &summary = project.summaryBean;
    // Only the title and the picture grey out: the block stays enabled, so
    // that a press on it still reaches the filter and reports the click.
    const bool enterable = checkProjectAccessByFlag(project, false);
    m_title->setEnabled(enterable);
    m_picture->setEnabled(enterable);
    // Has to come before createDate, syncSubProjects and the sub-project check below, since they
    // read m_project and not the argument.
    m_project = project;

    const CardLooks looks = looksOf(project);
    if (!looks.state.isEmpty())
        hrforms::setStatus(m_state, looks.state);
    if (!looks.level.isEmpty())
        hrforms::setStatus(m_level, looks.level);

    hrforms::setElided(m_title, summary.title);
    hrforms::setElided(m_manager, managerOf(project));
    // Year and month are filled in even while the strips are hidden; whether they show is decided
    // separately by setHeadersVisible.
    const QDate created = createDate();
    m_year->setText(QString::number(created.year()));
    m_month->setText(QStringLiteral("%1月").arg(created.month()));

    bool overdue = false;
    m_days->setText(remainingDaysText(summary.tstate, summary.daysRemaining, overdue));
    hrforms::setStatus(m_days, looks.time);
    hrforms::setStatus(m_progress, looks.time);
    // A new value repaints the bar at once: a refilled row is painted with
    // the rest of the list instead.
    m_progress->setUpdatesEnabled(false);
    // An overdue project shows a full bar whatever its progress. Otherwise the value is held
    // within the bar's range: a progress of 130 shows as 100, and -5 as 0.
    m_progress->setValue(overdue ? 100 : qBound(0, summary.progress, 100));
    m_progress->setUpdatesEnabled(true);
    m_width->setDated(summary.endDate.isValid());

    // Runs before setExpanded, which takes the number of rows from m_subRows; in the other order
    // it would use the previous project's count.
    syncSubProjects();
    const bool hasSubProjects = !m_project.subList.isEmpty();
    m_toggleBar->setVisible(hasSubProjects);
    if (hasSubProjects) {
        setExpanded(false);
    } else {
        // setExpanded(false) hides the page only when there are sub-projects. A card that was open
        // for its last project would keep an empty page here, so the page and the flag are reset
        // directly.
        m_childPage->hide();
        m_expanded = false;
    }
}

// Changes nothing on the card; it adds up what setProject would have to do for this project, and a
// lower result means a cheaper refill.
int CTeamProjectItem::restylesFor(const TaskBo &project) const
{
    const CardLooks looks = looksOf(project);
    int count = 0;
    count += restyles(m_state, looks.state) ? 1 : 0;
    count += restyles(m_level, looks.level) ? 1 : 0;
    // Counts two because setProject puts the same time status on the days label and on the
    // progress bar.
    count += restyles(m_days, looks.time) ? 2 : 0;
    // setProject closes a card that has sub-projects, which sets the toggle to "open". Without
    // sub-projects the toggle's status is not touched, so it costs nothing.
    if (!project.subList.isEmpty())
        count += restyles(m_toggle, QStringLiteral("open")) ? 1 : 0;
    // A sub-project row the card lacks is made, which costs more than a
    // restyle: a card that has rows goes to a project with sub-projects.
    count += 3 * qMax(0, project.subList.size() - m_children->count());
    // Rows the project leaves unused are a little cost too: otherwise a
    // project without sub-projects takes whichever card comes first, rows
    // or not, and the one after it with sub-projects finds only cards to
    // make rows in.
    count += qMax(0, m_children->count() - project.subList.size());
    // With no status to change, a card holding 2 rows costs 3 * 3 = 9 for a project with 5
    // sub-projects, while a card holding 5 rows costs 3 for a project with 2. Of the two
    // mismatches, spare rows are the cheaper.
    return count;
}

void CTeamProjectItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_width->resized(width());
}

void CTeamProjectItem::syncSubProjects()
{
    // The department list's records carry no child-id set, so every fill
    // shows the sub-projects of the record. The rows there are are refilled
    // (a row refilled as the list scrolls shows another project), rows are
    // added when there are too few, and those beyond the record hide.
    m_subRows.clear();
    const int needed = m_project.subList.size();
    // The list only grows. A card that once held 5 rows keeps them, and for a project with 2 the
    // other 3 are hidden and wait for a later fill.
    while (m_children->count() < needed) {
        auto *row = new CTeamCProjectItem(this);
        // Signal to signal: a press on a sub-project leaves the card through the same signal as a
        // press on the card itself, but with the sub-project's id.
        connect(
            row, &CTeamCProjectItem::signal_projectClicked, this, &CTeamProjectItem::signal_projectClicked);
        auto *item = new QListWidgetItem(m_children);
        item->setSizeHint(QSize(0, CTeamCProjectItem::kRowHeight));
        // The item has to be in the list already, which its constructor took care of. From here on
        // the list owns the row widget.
        m_children->setItemWidget(item, row);
    }
    for (int i = 0; i < m_children->count(); ++i) {
        QListWidgetItem *item = m_children->item(i);
        const bool used = i < needed;
        // True just when the item is in the wrong state: hidden though needed, or shown though
        // spare. Items already right are left alone.
        if (item->isHidden() == used)
            item->setHidden(!used);
        if (!used)
            continue;
        const TaskBo &sub = m_project.subList.at(i);
        qobject_cast<CTeamCProjectItem *>(m_children->itemWidget(item))->setProject(sub);
        m_subRows.insert(sub.summaryBean.id, item);
    }
}

// Sends no signal, so code that opens or closes a card this way has to see to the row's height
// itself; only a press on the toggle reports through signal_expand.
void CTeamProjectItem::setExpanded(bool expanded)
{
    const int n = m_subRows.size();
    if (expanded) {
        if (n > 0) {
            // The extra pixel is the line above the list: with 3 sub-projects the page is three
            // row heights plus 1.
            m_childPage->setFixedHeight(n * CTeamCProjectItem::kRowHeight + 1);
            m_childPage->show();
        }
        // The status names what the next press will do, not the present state: an open card
        // carries "close" and a closed one "open".
        hrforms::setStatus(m_toggle, QStringLiteral("close"));
    } else {
        if (n > 0)
            m_childPage->hide();
        hrforms::setStatus(m_toggle, QStringLiteral("open"));
    }
    m_expanded = expanded;
}

// Leaves out the child page, so the height of an opened card's sub-project rows has to be added by
// the caller.
int CTeamProjectItem::baseHeight() const
{
    // isVisibleTo(this) asks whether the strip would show along with the card. isVisible() would
    // be false as long as the card itself is not on screen, and the strips would then be missing
    // from the height.
    return kCardHeight + kToggleHeight + (m_yearStrip->isVisibleTo(this) ? kStripHeight : 0)
        + (m_monthStrip->isVisibleTo(this) ? kStripHeight : 0);
}

// Does not resize the card: each strip switched on adds kStripHeight to baseHeight, and whoever
// lays out the row has to follow.
void CTeamProjectItem::setHeadersVisible(bool year, bool month)
{
    m_yearStrip->setVisible(year);
    m_monthStrip->setVisible(month);
}

bool CTeamProjectItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_toggle) {
            // Flipped before the signal goes out, so receivers get the new state: a press on a
            // closed card sends 1, the next one 0.
            setExpanded(!m_expanded);
            emit signal_expand(m_project.summaryBean.id, m_expanded ? 1 : 0);
            return true;
        }
        if (watched == m_block) {
            emit signal_projectClicked(m_project.summaryBean.id);
            // Returning true ends the press here, so it does not go on to the list behind the
            // card.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works as in the sub-project rows, but setProject here also refills those rows from the fresh
// record.
void CTeamProjectItem::onResponseGetProjectDetial(qint64 projectId)
{
    if (projectId != m_project.summaryBean.id)
        return;
    TaskBo fresh;
    if (CProjectManager::instance()->projectById(fresh, projectId, false))
        setProject(fresh);
}

QDate CTeamProjectItem::createDate() const
{
    // Worked out from the stored record on each call, so it follows the latest setProject.
    return serviceDay(m_project.summaryBean.createDate);
}
