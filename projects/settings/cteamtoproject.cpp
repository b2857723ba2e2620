/*
 * Builds and runs the modal form that turns a chat team into a project. The constructor lays out
 * the fields, folds the description and the dates, and requests the list whose answer fills in the
 * company owners later. open() obtains the dialog and then hands it the team's id, name and
 * members, which the dialog keeps until sending. on_sendBtn_clicked checks the input, packs the
 * fields and the stored team data into one GroupToProject, passes it to the chat group manager and
 * closes. The window has no system frame, so paintEvent draws its body and shadow.
 */
#include <projects/settings/cteamtoproject.h>

#include <projects/looks/dialoglooks.h>
#include <projects/settings/settingslooks.h>

#include <core/formathelpers.h>
#include <core/methodtype.h>
#include <data/im/cchatgroupmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/showwidgetbyname.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace projectsettings;

namespace {

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;"));
    return label;
}

// Flat and left-aligned so that it reads like a link. Each such button becomes page 1 of a stacked
// widget whose page 0 holds the real input, and a click swaps the two.
QPushButton *unfoldButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{color:#409cf2;border:1px solid #ffffff;background:#ffffff;"
                                    "text-align:left;font:14px \"微软雅黑\";}"));
    return b;
}

} // namespace

CTeamToProject::CTeamToProject(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CTeamToProject"));
    // The selector with two child steps reaches the form: QScrollArea, then its viewport, then the
    // widget set on it. The rule sits on the dialog and so covers the radio buttons added later as
    // well.
    setStyleSheet(QStringLiteral("QRadioButton{font:14px \"微软雅黑\";color:#333333;}"
                                 "QScrollArea,QScrollArea > QWidget > QWidget{background:#ffffff;}"));
    auto *outer = new QVBoxLayout(this);
    // These 10 pixels are the ring in which paintEvent draws the shadow; a smaller margin would
    // put child widgets over it.
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    outer->addWidget(dialoglooks::titleBar(this, QStringLiteral("转为项目")));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *form = new QWidget(scroll);
    form->setObjectName(QStringLiteral("widget_3"));
    // The dialog is 612 wide and the outer margins take 20, which leaves 592 for the scroll area.
    // A 560 form therefore leaves 32 pixels for a vertical scroll bar before a horizontal one is
    // needed.
    form->setMinimumWidth(560);
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(26, 20, 26, 10);
    rows->setSpacing(16);

    rows->addWidget(caption(form, QStringLiteral("项目名称：")));
    m_name = new CLimitLineEdit(form);
    m_name->setObjectName(QStringLiteral("lineEditName"));
    m_name->setMinimumHeight(40);
    m_name->setPlaceholderText(QStringLiteral("请输入项目名称"));
    rows->addWidget(m_name);

    // Page order matters: the input page is added first and gets index 0, the unfolding button
    // second and gets index 1. The constructor's end and the two unfolding slots rely on these
    // numbers, for the dates below too.
    m_descriptionArea = new QStackedWidget(form);
    m_descriptionArea->setObjectName(QStringLiteral("stackedWidget_2"));
    auto *descriptionPage = new QWidget;
    descriptionPage->setObjectName(QStringLiteral("page_3"));
    auto *descriptionColumn = new QVBoxLayout(descriptionPage);
    descriptionColumn->setContentsMargins(0, 0, 0, 0);
    descriptionColumn->addWidget(caption(descriptionPage, QStringLiteral("项目描述：")));
    m_description = new CLimitTextEdit(descriptionPage);
    m_description->setObjectName(QStringLiteral("textEditDetail"));
    m_description->setMinimumHeight(100);
    m_description->setPlaceholderText(QStringLiteral("项目描述（选填）"));
    descriptionColumn->addWidget(m_description);
    m_descriptionArea->addWidget(descriptionPage);
    QPushButton *addDescription = unfoldButton(form, "Btn_miaoshu", QStringLiteral("添加项目描述"));
    m_descriptionArea->addWidget(addDescription);
    rows->addWidget(m_descriptionArea);

    m_dateArea = new QStackedWidget(form);
    m_dateArea->setObjectName(QStringLiteral("stackedWidget"));
    auto *datePage = new QWidget;
    datePage->setObjectName(QStringLiteral("page"));
    auto *dateColumn = new QVBoxLayout(datePage);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->addWidget(caption(datePage, QStringLiteral("起止时间：")));
    auto *dateRow = new QHBoxLayout;
    auto makeDate = [datePage](const char *name) {
        auto *edit = new CDateEdit(datePage);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(262);
        edit->setMinimumHeight(40);
        edit->setCalendarPopup(true);
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setupCalendarPopup();
        return edit;
    };
    m_start = makeDate("lineEditStartDate");
    m_end = makeDate("lineEditEndDate");
    // The dates share the row; the dash between them keeps its own width.
    dateRow->addWidget(m_start, 1);
    auto *line = new QLabel(QStringLiteral("—"), datePage);
    line->setObjectName(QStringLiteral("line"));
    dateRow->addWidget(line, 0);
    dateRow->addWidget(m_end, 1);
    dateColumn->addLayout(dateRow);
    m_dateArea->addWidget(datePage);
    QPushButton *addDates = unfoldButton(form, "Btn_time", QStringLiteral("设置起止时间"));
    m_dateArea->addWidget(addDates);
    rows->addWidget(m_dateArea);

    rows->addWidget(caption(form, QStringLiteral("项目级别：")));
    auto *levelRow = new QHBoxLayout;
    // The group makes the three levels exclude each other. The personal choice further down has a
    // different parent and is not in this group, so picking a level leaves the owner untouched.
    auto *levelGroup = new QButtonGroup(form);
    const QString levelNames[3]
        = {QStringLiteral("普通"), QStringLiteral("重要"), QStringLiteral("非常重要")};
    for (int i = 0; i < 3; ++i) {
        m_levels[i] = new QRadioButton(levelNames[i], form);
        m_levels[i]->setObjectName(QStringLiteral("radioButton_%1").arg(i));
        levelGroup->addButton(m_levels[i]);
        levelRow->addWidget(m_levels[i]);
    }
    levelRow->addStretch();
    m_levels[0]->setChecked(true);
    rows->addLayout(levelRow);

    auto *ownerRow = new QHBoxLayout;
    ownerRow->addWidget(caption(form, QStringLiteral("项目所属：")), 0, Qt::AlignLeft | Qt::AlignTop);
    auto *owners = new QWidget(form);
    auto *ownerLayout = new QVBoxLayout(owners);
    ownerLayout->setObjectName(QStringLiteral("verticalLayout_13"));
    ownerLayout->setContentsMargins(0, 0, 0, 0);
    m_personal = new QRadioButton(QStringLiteral("个人"), owners);
    m_personal->setObjectName(QStringLiteral("radioButton_7"));
    m_personal->setChecked(true);
    ownerLayout->addWidget(m_personal);
    ownerLayout->addStretch();
    ownerRow->addWidget(owners, 1);
    rows->addLayout(ownerRow);
    rows->addStretch();
    m_companies = new CompanyChoices(owners, ownerLayout);
    // The form is handed over once its layout is complete, because QScrollArea expects the layout
    // to exist before setWidget. The call also moves the form from the scroll area to its
    // viewport.
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 20);
    buttons->addStretch();
    QPushButton *cancel = button(this, "cancelBtn", QStringLiteral("取消"), false);
    QPushButton *send = button(this, "sendBtn", QStringLiteral("确定"), true);
    buttons->addWidget(cancel);
    buttons->addSpacing(20);
    buttons->addWidget(send);
    buttons->addStretch();
    outer->addLayout(buttons);

    translucency::makeTranslucent(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setModal(true);
    setFixedSize(612, 550);
    // Both areas start folded on their button page. The height caps are needed because a
    // QStackedWidget sizes itself for its largest page, so without them the hidden inputs would
    // still take up their full space.
    m_dateArea->setCurrentIndex(1);
    m_descriptionArea->setCurrentIndex(1);
    m_dateArea->setMaximumHeight(50);
    m_descriptionArea->setMaximumHeight(50);
    const QDate today = serviceToday();
    m_start->setDate(today);
    // An invalid date stands for "no end chosen", which is why on_sendBtn_clicked tests isValid()
    // before it compares. The minimum starts at today and later follows the start date.
    m_end->setNullable(true);
    m_end->setMinimumDate(today);
    m_end->setDate(QDate());
    connect(m_start, &CDateEdit::signal_calendarwidgethide, this, &CTeamToProject::onStartDateChanged);
    // These slots carry names in Qt's automatic connection pattern but are connected by hand.
    // Adding a connectSlotsByName call for this dialog would run them twice per click.
    connect(addDescription, &QPushButton::clicked, this, &CTeamToProject::on_Btn_miaoshu_clicked);
    connect(addDates, &QPushButton::clicked, this, &CTeamToProject::on_Btn_time_clicked);
    // Cancelling closes without emitting signal_close, so a listener to that signal hears from the
    // dialog only after a project was sent.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(send, &QPushButton::clicked, this, &CTeamToProject::on_sendBtn_clicked);
    // Connected before the request goes out, so that the answer cannot arrive while nobody
    // listens. Until it does, the personal choice is the one owner built here.
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CTeamToProject::onResponseGetProjects);
    CTeamManager::instance()->GetProjects(0, 999);
}

CTeamToProject::~CTeamToProject()
{
    // Runs before the QWidget base destroys the child widgets, so the owner area and its layout
    // still exist while the helper is deleted.
    delete m_companies;
}

CTeamToProject *CTeamToProject::open(
    QWidget *opener, qint64 recordId, const QString &name, const QVariant &members)
{
    // The cast also gives null if the registry hands back a widget of another type, so both
    // failures end in the same early return.
    auto *dialog = dynamic_cast<CTeamToProject *>(ShowWidgetByName<CTeamToProject>(
        QStringLiteral("CTeamToProject"), QStringLiteral("转为项目"), opener));
    if (!dialog)
        return nullptr;
    dialog->setCompanyId(recordId);
    dialog->setTeamName(name);
    dialog->setTeamData(members);
    return dialog;
}

void CTeamToProject::setCompanyId(qint64 id)
{
    // Despite the method's name this is the chat team's record id; it is sent as groupId. The
    // owning company comes from the radio buttons instead.
    m_teamId = id;
}

void CTeamToProject::setTeamName(const QString &name)
{
    // Besides filling the name field this puts the level back to the first one. Description, dates
    // and owner keep whatever they hold.
    m_teamName = name;
    m_name->setText(name);
    m_levels[0]->setChecked(true);
}

void CTeamToProject::setTeamData(const QVariant &data)
{
    m_teamData = data;
}

QRadioButton *CTeamToProject::levelButton(int level) const
{
    // The range test comes first, so the array is not read for an index such as -1 or 3.
    return level >= 0 && level < 3 ? m_levels[level] : nullptr;
}

QRadioButton *CTeamToProject::companyButton(qint64 companyId) const
{
    return m_companies->button(companyId);
}

QList<QRadioButton *> CTeamToProject::companyButtons() const
{
    return m_companies->buttons();
}

void CTeamToProject::on_Btn_miaoshu_clicked()
{
    // Raises the cap from 50 to 153 along with the page change; with the old cap the text box, at
    // least 100 high, would be cut off. No code here folds the area again.
    m_descriptionArea->setCurrentIndex(0);
    m_descriptionArea->setMaximumHeight(153);
}

void CTeamToProject::on_Btn_time_clicked()
{
    m_dateArea->setCurrentIndex(0);
    m_dateArea->setMaximumHeight(95);
}

// Moves the earliest selectable end along with the start: a start on the 10th rules out an end on
// the 9th but still allows the 10th. An invalid date leaves the previous limit in place.
void CTeamToProject::onStartDateChanged(const QDate &date)
{
    if (date.isValid())
        m_end->setMinimumDate(date);
}

void CTeamToProject::onResponseGetProjects()
{
    // A second list adds only the companies not shown yet.
    m_companies->addCompanies();
}

void CTeamToProject::on_sendBtn_clicked()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        CTools::showTip(QStringLiteral("项目名称为必填项！"));
        return;
    }
    const QDate start = m_start->date();
    const QDate end = m_end->date();
    // Still needed beside the minimum date, which is updated only on the start field's calendar
    // signal. Equal dates pass, and a missing end skips the comparison.
    if (end.isValid() && end < start) {
        CTools::showTip(QStringLiteral("结束时间不能早于开始时间"));
        return;
    }
    m_teamName = name;
    // The level sent is the index of the checked button, 0 to 2 in the order of levelNames, so
    // reordering the names changes what is sent.
    int level = 0;
    for (int i = 0; i < 3; ++i) {
        if (m_levels[i]->isChecked())
            level = i;
    }
    GroupToProject change;
    change.groupId = m_teamId;
    change.title = name;
    change.description = m_description->toPlainText();
    change.startDate = start;
    change.endDate = end;
    change.participants = m_teamData;
    change.importance = level;
    // Zero means that no company is checked. A checked company 42 gives kCompanyOwner with owner
    // 42; otherwise the personal choice gives kPersonOwner with the current user's id. With
    // neither checked, both fields keep the defaults of GroupToProject.
    const qint64 company = m_companies->checkedCompany();
    if (company != 0 || m_personal->isChecked()) {
        change.ownerType = company != 0 ? kCompanyOwner : kPersonOwner;
        change.ownerId = company != 0 ? company : CUserManager::instance()->currentUserId();
    }
    // The dialog does not wait for an outcome: it announces signal_close and closes right after
    // handing the request over.
    CChatGroupManager::instance()->TurnIntoProject(change);
    emit signal_close();
    close();
}

void CTeamToProject::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // A rounded white body with a soft shadow of ten fading outlines.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath body;
    body.addRoundedRect(7, 7, width() - 14, height() - 14, 6, 6);
    painter.fillPath(body, Qt::white);
    // Opacity falls with the square root of k: 150 at k = 0, 100 at 1, 50 at 4 and 0 at 9. Each
    // step also grows the outline by one pixel per side, from an inset of 10 to an inset of 1, so
    // the shadow fades towards the window's edge. The test against 0 keeps the alpha valid should
    // the loop run further.
    for (int k = 0; k < 10; ++k) {
        QColor color(
            0, 0, 0, int(150 - 50 * std::sqrt(double(k))) > 0 ? int(150 - 50 * std::sqrt(double(k))) : 0);
        painter.setPen(color);
        painter.drawRoundedRect(10 - k, 10 - k, width() - 20 + 2 * k, height() - 20 + 2 * k, 6, 6);
    }
}
