/*
 * Shows one project on one of two stacked pages, an edit form or a read-only view, and turns the
 * form back into a single modify request. setProjectId asks for the detail; the answer is copied
 * into m_project, decides m_manager and marks a fill as pending, and the next paint fills the
 * matching page. The company list comes in a separate answer that adds owner buttons or completes
 * the owner's name. Saving reads the widgets, falls back on m_project for what the form does not
 * offer, and may pass through a notice dialog first. m_ownerTouched separates an owner the user
 * clicked from one the code preselected.
 */
#include <projects/settings/cprojectsettingwidget.h>

#include <projects/looks/dialoglooks.h>
#include <projects/settings/settingslooks.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/showwidgetbyname.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace projectsettings;

namespace {

// The index is the project's importance value, so 0 is the first name and 2 the last. Values from
// a record need a range check before they are used as an index.
const QString kLevelNames[3] = {QStringLiteral("普通"), QStringLiteral("重要"), QStringLiteral("非常重要")};
const char *const kCaption = "font:14px \"微软雅黑\";color:#333333;";

QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QLatin1String(kCaption));
    return label;
}

// Adding the title and the content to the layout makes them children of the row. Hiding the row,
// which fillEditable looks up by its object name, therefore hides both.
QWidget *section(QWidget *parent, const char *name, QLabel *title, QWidget *content)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(content);
    return row;
}

QLineEdit *readOnlyLine(QWidget *parent, const char *name)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setReadOnly(true);
    line->setFrame(false);
    line->setStyleSheet(QStringLiteral("border:0px;color:rgb(102,102,102);font:14px \"微软雅黑\";"));
    return line;
}

// Month and day are padded with zeros, so 5 March 2024 becomes "2024-03-05". An invalid date has 0
// for all three parts, and its text ends in "0-00-00".
QString dayText(const QDate &d)
{
    return QString::asprintf("%4d-%02d-%02d", d.year(), d.month(), d.day());
}

} // namespace

CProjectSettingWidget::CProjectSettingWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CProjectSettingWidget"));
    resize(600, 600);
    setStyleSheet(QStringLiteral("QWidget#CProjectSettingWidget{background:#ffffff;}"
                                 "QLineEdit{border:1px solid #dbdbdb;color:rgb(102,102,102);}"
                                 "QRadioButton{font:14px \"微软雅黑\";color:#333333;}"
                                 "QScrollArea,QWidget#scrollAreaWidgetContents_3,QWidget#readOnlyContents"
                                 "{background:#ffffff;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(dialoglooks::titleBar(this, QStringLiteral("项目信息")));
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    // The order fixes the page numbers used by fillEditable (0) and fillReadOnly (1). The first
    // page added is also the current one, so the edit form is what shows until the detail answer
    // has been filled in. The stack takes ownership of both pages, which are created without a
    // parent.
    m_pages->addWidget(buildEditPage());
    m_pages->addWidget(buildReadOnlyPage());
    outer->addWidget(m_pages, 1);

    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    translucency::makeTranslucent(this);
    // Both managers are shared instances whose signals reach every connected receiver, so the
    // slots have to check whether an answer concerns this dialog. With this as receiver, Qt drops
    // the connections when the dialog is destroyed.
    connect(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail, this,
        &CProjectSettingWidget::onResponseGetProjectDetial);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CProjectSettingWidget::onResponseGetProjects);
    // m_start exists only once buildEditPage has run, so these connections must come after the
    // pages. dateChanged also fires when fillEditable sets a different date, not just on user
    // input; both slots do no more than move the end field's minimum.
    connect(m_start, &QDateEdit::dateChanged, this,
        [this](const QDate &) { onStartDateTextChanged(m_start->text()); });
    connect(m_start, &CDateEdit::signal_calendarwidgethide, this, &CProjectSettingWidget::onStartDateChanged);
}

CProjectSettingWidget::~CProjectSettingWidget()
{
    // This runs before the QWidget base destroys the child widgets, so m_companies goes while the
    // owner area and the layout it was given still exist.
    delete m_companies;
}

// Builds the form with its rows in a scroll area and the buttons below it, outside the scrolling
// part. The object names given to the rows are also lookup keys: fillEditable finds "widget_6",
// "widget_7" and "widget_xmss" by them and uses the result without a null check, so a rename has
// to be made in both places.
QWidget *CProjectSettingWidget::buildEditPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fzrpage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrollArea_2"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget(scroll);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_3"));
    auto *rows = new QVBoxLayout(contents);
    rows->setContentsMargins(20, 30, 20, 30);
    rows->setSpacing(30);

    m_name = new CLimitLineEdit(contents);
    m_name->setObjectName(QStringLiteral("lineEditPrjName"));
    m_name->setMinimumHeight(44);
    rows->addWidget(
        section(contents, "widget_name", caption(contents, "label_2", QStringLiteral("项目名称：")), m_name));

    m_description = new CLimitTextEdit(contents);
    m_description->setObjectName(QStringLiteral("lineEditDescription"));
    m_description->setMinimumHeight(100);
    rows->addWidget(section(
        contents, "widget_6", caption(contents, "label_6", QStringLiteral("项目描述：")), m_description));

    auto *dateTitle = new QWidget(contents);
    auto *dateTitleRow = new QHBoxLayout(dateTitle);
    dateTitleRow->setContentsMargins(0, 0, 0, 0);
    dateTitleRow->addWidget(caption(dateTitle, "label_7", QStringLiteral("起止时间：")));
    m_created = new QLabel(QStringLiteral("（创建于 2016-12-21 12:34）"), dateTitle);
    m_created->setObjectName(QStringLiteral("label_4"));
    m_created->setStyleSheet(QStringLiteral("font:14px;color:rgb(170,170,170);"));
    dateTitleRow->addWidget(m_created, 1);
    auto *dates = new QWidget(contents);
    dates->setObjectName(QStringLiteral("widget_5"));
    auto *dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    auto makeDate = [dates](const char *name) {
        auto *edit = new CDateEdit(dates);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedWidth(260);
        edit->setMinimumHeight(40);
        edit->setCalendarPopup(true);
        // onStartDateTextChanged parses the field's text with this same pattern; with a different
        // display format the parse would fail and the end field's minimum would no longer follow.
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setupCalendarPopup();
        return edit;
    };
    m_start = makeDate("lineEditStartDate");
    m_end = makeDate("lineEditEndDate");
    // A project may have no end date, so the end field accepts an empty value and starts with one;
    // fillEditable sets a date only when the record has a valid one.
    m_end->setNullable(true);
    m_end->setDate(QDate());
    auto *dash = new QLabel(QStringLiteral("--"), dates);
    dash->setObjectName(QStringLiteral("label_8"));
    dash->setStyleSheet(QStringLiteral("color:rgb(204,204,204);"));
    dateRow->addWidget(m_start);
    dateRow->addWidget(dash);
    dateRow->addWidget(m_end);
    dateRow->addStretch();
    auto *dateSection = section(contents, "widget_3", new QLabel(contents), dates);
    static_cast<QVBoxLayout *>(dateSection->layout())->insertWidget(0, dateTitle);
    dateSection->layout()->itemAt(1)->widget()->hide();
    rows->addWidget(dateSection);

    auto *levels = new QWidget(contents);
    auto *levelRow = new QHBoxLayout(levels);
    levelRow->setContentsMargins(0, 0, 0, 0);
    levelRow->setSpacing(30);
    auto *levelGroup = new QButtonGroup(levels);
    const char *levelNames[3] = {"ptRadioButton", "zyRadioButton", "hzyRadioButton"};
    for (int i = 0; i < 3; ++i) {
        m_levels[i] = new QRadioButton(kLevelNames[i], levels);
        m_levels[i]->setObjectName(QLatin1String(levelNames[i]));
        levelGroup->addButton(m_levels[i]);
        levelRow->addWidget(m_levels[i]);
    }
    levelRow->addStretch();
    // One level is checked from the start, so a record whose importance is out of range still
    // leaves the form with a choice.
    m_levels[0]->setChecked(true);
    rows->addWidget(
        section(contents, "widget_7", caption(contents, "label_3", QStringLiteral("项目级别：")), levels));

    m_ownerArea = new QWidget(contents);
    m_ownerArea->setObjectName(QStringLiteral("widget_10"));
    m_ownerLayout = new QVBoxLayout(m_ownerArea);
    m_ownerLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_ownerLayout->setContentsMargins(0, 0, 0, 0);
    m_ownerLayout->setSpacing(20);
    m_personal = new QRadioButton(QStringLiteral("个人项目"), m_ownerArea);
    m_personal->setObjectName(QStringLiteral("radioButton"));
    m_personal->setChecked(true);
    m_ownerLayout->addWidget(m_personal);
    m_ownerLayout->addStretch();
    m_companies = new CompanyChoices(m_ownerArea, m_ownerLayout);
    // clicked comes from a click, not from setChecked, so the preselection made in
    // checkOwnerButton does not count as the user's choice.
    connect(m_personal, &QRadioButton::clicked, this, [this] { m_ownerTouched = true; });
    rows->addWidget(section(
        contents, "widget_xmss", caption(contents, "label_14", QStringLiteral("项目所属：")), m_ownerArea));
    rows->addStretch();
    scroll->setWidget(contents);
    column->addWidget(scroll, 1);

    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("widgetcontrol"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 10, 0, 20);
    barRow->addStretch();
    QPushButton *cancel = button(bar, "btnCancel", QStringLiteral("取消"), false);
    QPushButton *ok = button(bar, "btnOk", QStringLiteral("保存"), true);
    barRow->addWidget(cancel);
    barRow->addSpacing(20);
    barRow->addWidget(ok);
    barRow->addStretch();
    column->addWidget(bar);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &CProjectSettingWidget::onBtnSaveClicked);
    return page;
}

// Builds the view for users who are not in charge. The captions and values here are placeholders
// or empty until fillReadOnly runs, and the object names of the value widgets are the keys that
// readOnlyText accepts.
QWidget *CProjectSettingWidget::buildReadOnlyPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("cypage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 30, 20, 40);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget(scroll);
    contents->setObjectName(QStringLiteral("readOnlyContents"));
    auto *rows = new QVBoxLayout(contents);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(30);
    m_roName = new QLabel(QStringLiteral("项目名称"), contents);
    m_roName->setObjectName(QStringLiteral("namelabel"));
    m_roName->setWordWrap(true);
    m_roName->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:rgb(50,50,50);"));
    rows->addWidget(m_roName);
    m_roDescription = new QTextEdit(contents);
    m_roDescription->setObjectName(QStringLiteral("mslabel"));
    m_roDescription->setReadOnly(true);
    m_roDescription->setFrameShape(QFrame::NoFrame);
    m_roDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_roDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_roDescription->setMinimumHeight(30);
    m_roDescription->setMaximumHeight(130);
    m_roDescription->setStyleSheet(QStringLiteral("border:0px;color:rgb(102,102,102);font:14px;"));
    rows->addWidget(m_roDescription);
    // Puts a caption and a value side by side in a named row. The value widgets are created
    // without a parent and get the row as parent here, so from then on they are hidden and
    // destroyed with it.
    auto inlineRow
        = [contents, rows](const char *name, const char *captionName, const QString &text, QWidget *value) {
              auto *row = new QWidget(contents);
              row->setObjectName(QLatin1String(name));
              auto *layout = new QHBoxLayout(row);
              layout->setContentsMargins(0, 0, 0, 0);
              layout->addWidget(caption(row, captionName, text));
              value->setParent(row);
              layout->addWidget(value, 1);
              rows->addWidget(row);
          };
    m_roTime = readOnlyLine(nullptr, "timelabel");
    inlineRow("widget_11", "label_10", QStringLiteral("起止时间："), m_roTime);
    m_roLevel = readOnlyLine(nullptr, "levellabel");
    inlineRow("widget_12", "label_12", QStringLiteral("项目级别："), m_roLevel);
    m_roOwner = new QLabel;
    m_roOwner->setObjectName(QStringLiteral("xmsslabel"));
    m_roOwner->setStyleSheet(QStringLiteral("color:rgb(102,102,102);font:14px \"微软雅黑\";"));
    inlineRow("widget_13", "label_15", QStringLiteral("项目所属："), m_roOwner);
    rows->addStretch();
    scroll->setWidget(contents);
    column->addWidget(scroll);
    return page;
}

int CProjectSettingWidget::currentPage() const
{
    return m_pages->currentIndex();
}

// Gives null for a level outside 0 to 2, so callers have to test the result.
QRadioButton *CProjectSettingWidget::levelButton(int level) const
{
    return level >= 0 && level < 3 ? m_levels[level] : nullptr;
}

QRadioButton *CProjectSettingWidget::companyButton(qint64 companyId) const
{
    return m_companies->button(companyId);
}

QList<QRadioButton *> CProjectSettingWidget::companyButtons() const
{
    return m_companies->buttons();
}

// Looks a value up by its widget's object name; an unknown name gives an empty string. The
// description counts as empty when it was explicitly hidden, since its widget may still hold older
// text. isHidden is used because isVisible would also be false while the dialog itself is not
// shown.
QString CProjectSettingWidget::readOnlyText(const QString &name) const
{
    if (name == QLatin1String("namelabel"))
        return m_roName->text();
    if (name == QLatin1String("mslabel"))
        return m_roDescription->isHidden() ? QString() : m_roDescription->toPlainText();
    if (name == QLatin1String("timelabel"))
        return m_roTime->text();
    if (name == QLatin1String("levellabel"))
        return m_roLevel->text();
    return name == QLatin1String("xmsslabel") ? m_roOwner->text() : QString();
}

void CProjectSettingWidget::setProjectId(qint64 projectId)
{
    // The id is stored before the request, because onResponseGetProjectDetial drops an answer
    // whose id differs from it.
    m_projectId = projectId;
    CProjectManager::instance()->GetProjectDetail(projectId);
}

void CProjectSettingWidget::onResponseGetProjectDetial(qlonglong projectId)
{
    // The signal also announces details requested for other projects; without this test they would
    // replace the one on show.
    if (projectId != m_projectId)
        return;
    if (!CProjectManager::instance()->projectById(m_project, projectId, false))
        return;
    m_manager = m_project.isCurrentUserManager();
    // The fill waits for the next paint. If the dialog is still hidden, update has no effect, but
    // the flag stays set and the first paint after showing does the work.
    m_fillPending = true;
    update();
    const TaskSummaryBean &s = m_project.summaryBean;
    // The company list is needed in two cases: the person in charge may choose among companies,
    // and others need the title of the owning company. A sub-project shows no owner row, and
    // another person's own project needs no company name, so neither asks for the list.
    const bool personalOfOther = s.ownerType == kPersonOwner && !m_manager;
    if (s.parentId == 0 && !personalOfOther)
        CTeamManager::instance()->GetProjects(0, 999);
}

void CProjectSettingWidget::paintEvent(QPaintEvent *event)
{
    if (m_fillPending) {
        // The flag is cleared before filling because changing the widgets triggers further paints.
        // Filling once per answer also keeps an ordinary repaint from overwriting what the user
        // has typed.
        m_fillPending = false;
        fill();
    }
    QWidget::paintEvent(event);
}

void CProjectSettingWidget::fill()
{
    if (m_manager)
        fillEditable();
    else
        fillReadOnly();
}

// Copies the record into the form. A sub-project leaves early with three rows hidden, so their
// widgets keep values that do not belong to it and saveProject must not read them.
void CProjectSettingWidget::fillEditable()
{
    const TaskSummaryBean &s = m_project.summaryBean;
    m_pages->setCurrentIndex(0);
    m_name->setText(s.title);
    m_start->setDate(s.startDate);
    // Set explicitly because dateChanged stays silent when the start field already shows this
    // date, and because an invalid start needs a minimum too, here 1900-01-01. It comes before the
    // end date is set: QDateEdit keeps its date within the range, so a later minimum left from
    // before could shift the stored end.
    m_end->setMinimumDate(s.startDate.isValid() ? s.startDate : QDate(1900, 1, 1));
    if (s.endDate.isValid())
        m_end->setDate(s.endDate);
    m_created->setText(QStringLiteral("（创建于 %1）")
                           .arg(serviceTimeText(s.createDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    if (s.parentId != 0) {
        for (const char *name : {"widget_6", "widget_7", "widget_xmss"})
            findChild<QWidget *>(QLatin1String(name))->hide();
        setFixedHeight(kSubProjectHeight);
        return;
    }
    // Plain text, as it is typed and sent: markup a person typed stays text
    // (shown as rich text it would go back without its tags).
    m_description->textEdit()->setPlainText(s.description);
    // An importance outside 0 to 2 would index past the array; the button checked so far then
    // stays checked.
    if (s.important >= 0 && s.important < 3)
        m_levels[s.important]->setChecked(true);
    // The company list may have arrived before this fill, in which case the buttons already exist
    // and can be checked now. If it arrives later, onResponseGetProjects makes the same call.
    checkOwnerButton();
}

void CProjectSettingWidget::fillReadOnly()
{
    const TaskSummaryBean &s = m_project.summaryBean;
    m_pages->setCurrentIndex(1);
    setFixedHeight(kReadOnlyHeight);
    m_roName->setText(s.title);
    // Without an end date the dash stays with nothing after it, as in "2024-03-05 -- ".
    m_roTime->setText(s.endDate.isValid() ? dayText(s.startDate) + QStringLiteral(" -- ") + dayText(s.endDate)
                                          : dayText(s.startDate) + QStringLiteral(" -- "));
    if (s.parentId != 0) {
        m_roDescription->hide();
        findChild<QWidget *>(QStringLiteral("widget_12"))->hide();
        findChild<QWidget *>(QStringLiteral("widget_13"))->hide();
        // Replaces the height set above, as a sub-project shows only its name and dates.
        setFixedHeight(kSubProjectReadOnlyHeight);
        return;
    }
    m_roDescription->setVisible(!s.description.isEmpty());
    if (!s.description.isEmpty()) {
        m_roDescription->setPlainText(s.description);
        // The text is wrapped to the visible width first, since the document's height depends on
        // its line breaks. A document 60 pixels high gives a field of 64; one of 200 is held at
        // 130.
        m_roDescription->document()->setTextWidth(m_roDescription->viewport()->width());
        m_roDescription->setFixedHeight(qMin(130, int(m_roDescription->document()->size().height()) + 4));
    }
    m_roLevel->setText(s.important >= 0 && s.important < 3 ? kLevelNames[s.important] : kLevelNames[0]);
    // For a company project this is the name stored in the record; onResponseGetProjects replaces
    // it with the company's title when the list contains that company.
    m_roOwner->setText(s.ownerType == kPersonOwner ? QStringLiteral("个人项目") : s.ownerName);
}

// Handles the company list for both pages: read-only, it looks up the owner's title; in the form,
// it adds a radio button per company and then tries the preselection again. An empty list changes
// nothing.
void CProjectSettingWidget::onResponseGetProjects()
{
    if (CTeamManager::instance()->teamList().isEmpty())
        return;
    if (!m_manager) {
        for (const TaskBo &company : CTeamManager::instance()->teamList()) {
            if (company.summaryBean.id == m_project.summaryBean.ownerId)
                m_roOwner->setText(company.summaryBean.title);
        }
        return;
    }
    // The list can arrive more than once. Comparing with the buttons that existed before means
    // that only new ones are connected, so a button does not collect a further connection with
    // each answer.
    const QList<QRadioButton *> before = m_companies->buttons();
    m_companies->addCompanies();
    for (QRadioButton *radio : m_companies->buttons()) {
        if (!before.contains(radio))
            connect(radio, &QRadioButton::clicked, this, [this] { m_ownerTouched = true; });
    }
    checkOwnerButton();
}

// Preselects the owning company unless the user has already clicked an owner. If that company has
// no button, the personal button stays checked although the project is not personal; chosenOwner
// allows for this.
void CProjectSettingWidget::checkOwnerButton()
{
    if (m_ownerTouched || m_project.summaryBean.ownerType != kCompanyOwner)
        return;
    if (QRadioButton *radio = m_companies->button(m_project.summaryBean.ownerId))
        radio->setChecked(true);
}

void CProjectSettingWidget::onStartDateChanged(const QDate &date)
{
    if (date.isValid())
        m_end->setMinimumDate(date);
}

// Text that is not a complete, real date parses as invalid and leaves the end field's minimum
// where it was.
void CProjectSettingWidget::onStartDateTextChanged(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        m_end->setMinimumDate(date);
}

// The checks run in a fixed order. Say company 7 owns the project and the user has buttons for 3
// and 5 only: untouched, the personal button is still checked, yet the first test returns company
// 7. After a click on the personal button the result is the current user, and after a click on
// company 5 it is 5. With no button checked at all, the stored owner is returned.
QPair<int, qint64> CProjectSettingWidget::chosenOwner() const
{
    const TaskSummaryBean &s = m_project.summaryBean;
    // A company the user cannot choose keeps the project unless the user
    // picked another owner on purpose.
    if (s.ownerType == kCompanyOwner && !m_companies->button(s.ownerId) && !m_ownerTouched)
        return {s.ownerType, s.ownerId};
    if (m_personal->isChecked())
        return {kPersonOwner, CUserManager::instance()->currentUserId()};
    const qint64 company = m_companies->checkedCompany();
    return company != 0 ? QPair<int, qint64>(kCompanyOwner, company)
                        : QPair<int, qint64>(s.ownerType, s.ownerId);
}

void CProjectSettingWidget::onBtnSaveClicked()
{
    // m_manager is also false until the detail answer arrives, while the edit page is already on
    // show. Saving then only closes the dialog, so an unfilled form is never sent.
    if (!m_manager) {
        close();
        return;
    }
    const TaskSummaryBean &s = m_project.summaryBean;
    // The notice appears only for a top-level project that a person does not own and whose owner
    // would change. Moving a personal project to a company saves at once, as does a company
    // project that keeps its owner.
    if (s.parentId == 0 && s.ownerType != kPersonOwner
        && chosenOwner() != qMakePair(s.ownerType, s.ownerId)) {
        auto *notice = dynamic_cast<CGoIntoWidget *>(
            ShowWidgetByName<CGoIntoWidget>(QStringLiteral("CGoIntoWidget"), QStringLiteral("新建项目")));
        // If the notice cannot be had, nothing is sent and the dialog stays open with the edits.
        if (!notice)
            return;
        // Hidden, not closed: the widgets keep the edits while the notice is up. onUpdateProject
        // reads them when the user goes on, and onShowWidget brings the dialog back when the
        // notice is closed.
        hide();
        notice->setMessage(QStringLiteral("变更项目所属后，前公司负责人依然在您的项目中，由您自由\n"
                                          "决定是否将他移出项目。"));
        notice->setAutoClose(false);
        connect(notice, &CGoIntoWidget::signal_clicked, this, &CProjectSettingWidget::onUpdateProject);
        connect(notice, &CGoIntoWidget::signal_close, this, &CProjectSettingWidget::onShowWidget);
        return;
    }
    if (saveProject())
        close();
}

void CProjectSettingWidget::onUpdateProject()
{
    if (saveProject())
        close();
    else
        show();
}

void CProjectSettingWidget::onShowWidget()
{
    show();
}

// Checks the form, gathers it into ProjectSettings and sends it. False means that a check failed
// and a tip was shown; true means that the request was handed over, not that the service accepted
// it.
bool CProjectSettingWidget::saveProject()
{
    const TaskSummaryBean &s = m_project.summaryBean;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(QStringLiteral("项目名称不能为空"));
        return false;
    }
    // Some empty dates show as zeros, so text such as "0000-00-00" counts as no end date too. The
    // order check is then skipped and settings.endDate is left unset.
    const bool endEmpty = m_end->isEmpty() || m_end->text().contains(QStringLiteral("0-00-00"));
    // An end on the same day as the start is accepted.
    if (!endEmpty && m_end->date() < m_start->date()) {
        CTools::showTip(QStringLiteral("结束时间不能早于开始时间"));
        return false;
    }
    const bool subProject = s.parentId != 0;
    // A sub-project's hidden rows hold nothing of it: it keeps what it has.
    int level = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_levels[i]->isChecked())
            level = i;
    }
    const QPair<int, qint64> owner = subProject ? qMakePair(s.ownerType, s.ownerId) : chosenOwner();
    ProjectSettings settings;
    settings.projectId = m_projectId;
    settings.title = name;
    settings.description = subProject ? s.description : m_description->toPlainText();
    settings.startDate = m_start->date();
    if (!endEmpty)
        settings.endDate = m_end->date();
    // The form has no fields for these two, so the request repeats the stored values.
    settings.teamManager = s.teamManager;
    settings.manager = s.manager;
    settings.importance = subProject ? s.important : level;
    settings.ownerType = owner.first;
    settings.ownerId = owner.second;
    CProjectManager::instance()->ModifyProject(settings);
    // Receivers get the trimmed name right after the request is made, without waiting for the
    // answer.
    emit signalUpdateCurrentProject(name);
    return true;
}
