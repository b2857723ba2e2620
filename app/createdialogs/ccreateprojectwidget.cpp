/*
 * Collects the data of a new project or sub-project in a scrolling form and sends it through
 * CProjectManager. The constructor builds the form with its optional parts hidden and asks
 * CTeamManager for the companies, which onResponseGetProjects adds as owner choices; openers can
 * narrow the form with setParentProject or setCompany. createProject gathers the fields and tags
 * the request with a serial number, and 新建 stays disabled until an answer or a failure with that
 * number arrives. Success closes the dialog; otherwise the button comes back and the entries stay.
 * Parts that open or arrive later call growToForm to fit the window to the form.
 */
#include <app/createdialogs/ccreateprojectwidget.h>

#include <app/createdialogs/cxmmbswidget.h>
#include <core/formathelpers.h>

#include <app/guide/cbubguidmanager.h>
#include <app/guide/cbubguidwidget.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/dialogframe.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/keyboard/keyclicks.h>
#include <widgets/showwidgetbyname.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const char *const kLinkStyle = "QLabel{font:14px \"微软雅黑\";color:#73bbff;}QLabel:hover{color:#409cf2;}";
const char *const kPlainStyle = "color: rgb(102, 102, 102);font: 14px \"微软雅黑\"; ";
const char *const kCaptionStyle = "font:14px \"微软雅黑\";color:#333333;";

QLabel *caption(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QLatin1String(kCaptionStyle));
    return label;
}

// Only looks like a link: a QLabel has no clicked signal, so the dialog has to watch its mouse
// presses through an event filter, which the constructor installs on each of the three links.
QLabel *link(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QString::fromUtf8(kLinkStyle));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

// buildForm comes first because everything after it works on the widgets it creates. The signals
// are connected before GetProjects is called at the end, so its answer cannot be missed.
CCreateProjectWidget::CCreateProjectWidget(QWidget *parent)
    : CUserDialog(parent)
{
    buildForm();
    // The calendars are the only way to the days: their texts take no keys.
    m_startDate->setCalendarPopup(true);
    m_startDate->setupCalendarPopup();
    m_endDate->setCalendarPopup(true);
    m_endDate->setupCalendarPopup();
    // One value serves both fields, so the start date and the earliest end date agree even when
    // the dialog opens around midnight.
    const QDate today = serviceToday();
    m_startDate->setDate(today);
    m_endDate->setNullable(true);
    m_endDate->setMinimumDate(today);
    // An invalid QDateTime leaves the optional end date empty, which is why the field is made
    // nullable first. createProject sends an end date only if the field has been filled.
    m_endDate->setDateTime(QDateTime());
    dialogframe::makeModalFrameless(this);
    // Hidden until needed: eventFilter opens the description and the dates, setCompany shows the
    // company name, and an empty project name brings up the warning.
    m_description->hide();
    m_dateRow->hide();
    m_companyName->hide();
    m_nameWarning->hide();
    m_ok->setFocus();

    connect(m_ok, &QPushButton::clicked, this, &CCreateProjectWidget::onOkBtnClicked);
    connect(m_cancel, &QPushButton::clicked, this, &CCreateProjectWidget::onCloseBtnClicked);
    connect(m_name, &CLimitLineEdit::textChanged, this, &CCreateProjectWidget::onNameTextChanged);
    connect(
        m_startDate, &CDateEdit::signal_calendarwidgethide, this, &CCreateProjectWidget::onStartDateChanged);
    connect(m_endDate, &CDateEdit::signal_calendarwidgethide, this, &CCreateProjectWidget::onEndDateChanged);
    connect(CTeamManager::instance(), &CTeamManager::signal_response_getprojects, this,
        &CCreateProjectWidget::onResponseGetProjects);
    CProjectManager *projects = CProjectManager::instance();
    connect(projects, &CProjectManager::signal_response_createproject, this,
        &CCreateProjectWidget::onResponseCreateProject);
    connect(projects, &CProjectManager::signal_request_failed, this, &CCreateProjectWidget::onRequestFailed);
    for (QLabel *label : {m_descriptionLink, m_dateLink, m_templateLink}) {
        label->installEventFilter(this);
        keyclicks::makePressable(label);
    }
    CTeamManager::instance()->GetProjects(0, 999);
}

// Stacks the header, the scrolling form and the button bar. Only the scroll area has a stretch, so
// it takes the spare height and the other two stay in view when the window is shorter than the
// form. All three are kept in members because growToForm adds up their heights.
void CCreateProjectWidget::buildForm()
{
    setObjectName(QStringLiteral("CCreateProjectWidget"));
    setStyleSheet(QStringLiteral("QWidget#CCreateProjectWidget{background:#ffffff;}"
                                 "QRadioButton{font:14px \"微软雅黑\";color:#333333;}"));
    resize(600, 654);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const dialogframe::Header header = dialogframe::makeHeader(this, QStringLiteral("新建项目"));
    m_header = header.band;
    m_titleLabel = header.title;
    outer->addWidget(header.band);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea_2"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{border:0px;background:#ffffff;}"
                                         "QScrollBar:vertical{background:transparent;width:10px;}"));
    auto *form = new QWidget(scroll);
    m_form = form;
    form->setObjectName(QStringLiteral("formPage"));
    form->setStyleSheet(QStringLiteral("QWidget#formPage{background:#ffffff;}"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 30, 20, 30);
    column->setSpacing(30);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    auto *nameBlock = new QWidget(form);
    auto *nameColumn = new QVBoxLayout(nameBlock);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->addWidget(caption(QStringLiteral("项目名称："), nameBlock, "label_2"));
    m_name = new CLimitLineEdit(nameBlock);
    m_name->setObjectName(QStringLiteral("lineEditPrjName"));
    m_name->setMinimumHeight(44);
    nameColumn->addWidget(m_name);
    m_nameWarning = new QLabel(QStringLiteral("*请输入项目名称!"), nameBlock);
    m_nameWarning->setObjectName(QStringLiteral("label_5"));
    m_nameWarning->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    nameColumn->addWidget(m_nameWarning);
    column->addWidget(nameBlock);

    // This row, like those for the level and the owner, is a widget of its own, so
    // setParentProject can hide it together with its caption in one call and the layout closes the
    // gap.
    m_templateRow = new QWidget(form);
    m_templateRow->setObjectName(QStringLiteral("widget_xmmb"));
    auto *templateLine = new QHBoxLayout(m_templateRow);
    templateLine->setContentsMargins(0, 0, 0, 0);
    templateLine->addWidget(caption(QStringLiteral("使用模板："), m_templateRow, "label_xmmb"));
    m_templateLink = link(QStringLiteral("未选择"), m_templateRow, "label_xmmbmc");
    templateLine->addWidget(m_templateLink);
    templateLine->addStretch();
    column->addWidget(m_templateRow);

    m_descriptionBlock = new QWidget(form);
    m_descriptionBlock->setObjectName(QStringLiteral("widget_6"));
    auto *descriptionColumn = new QVBoxLayout(m_descriptionBlock);
    descriptionColumn->setContentsMargins(0, 0, 0, 0);
    m_descriptionLink = link(QStringLiteral("添加项目描述"), m_descriptionBlock, "labeldiscript");
    descriptionColumn->addWidget(m_descriptionLink);
    m_description = new CLimitTextEdit(m_descriptionBlock);
    m_description->setObjectName(QStringLiteral("lineEditDescription"));
    m_description->setMinimumHeight(100);
    descriptionColumn->addWidget(m_description);
    column->addWidget(m_descriptionBlock);

    auto *dateBlock = new QWidget(form);
    dateBlock->setObjectName(QStringLiteral("widget_2"));
    auto *dateColumn = new QVBoxLayout(dateBlock);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    m_dateLink = link(QStringLiteral("设置起止时间"), dateBlock, "labelsetdate");
    dateColumn->addWidget(m_dateLink);
    m_dateRow = new QWidget(dateBlock);
    m_dateRow->setObjectName(QStringLiteral("datewidget"));
    auto *dateLine = new QHBoxLayout(m_dateRow);
    dateLine->setContentsMargins(0, 0, 0, 0);
    m_startDate = new CDateEdit(m_dateRow);
    m_startDate->setObjectName(QStringLiteral("lineEditStartDate"));
    m_startDate->setFixedWidth(260);
    m_startDate->setMinimumHeight(40);
    m_startDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *separator = new QLabel(QStringLiteral("--"), m_dateRow);
    separator->setObjectName(QStringLiteral("label_8"));
    separator->setStyleSheet(QStringLiteral("color:#999999;"));
    m_endDate = new CDateEdit(m_dateRow);
    m_endDate->setObjectName(QStringLiteral("lineEditEndDate"));
    m_endDate->setMinimumSize(260, 40);
    m_endDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateLine->addWidget(m_startDate);
    dateLine->addWidget(separator);
    dateLine->addWidget(m_endDate);
    dateColumn->addWidget(m_dateRow);
    column->addWidget(dateBlock);

    m_levelRow = new QWidget(form);
    m_levelRow->setObjectName(QStringLiteral("widget_7"));
    auto *levelLine = new QHBoxLayout(m_levelRow);
    levelLine->setContentsMargins(0, 0, 0, 0);
    levelLine->addWidget(caption(QStringLiteral("项目级别："), m_levelRow, "label_3"));
    // Radio buttons exclude one another among children of the same parent. The levels sit under
    // m_levelRow and the owners under m_ownerBox, which keeps the two choices independent; moving
    // both into one parent would let a company uncheck the level.
    m_normal = new QRadioButton(QStringLiteral("普通"), m_levelRow);
    m_normal->setObjectName(QStringLiteral("ptRadioButton"));
    m_normal->setChecked(true);
    m_important = new QRadioButton(QStringLiteral("重要"), m_levelRow);
    m_important->setObjectName(QStringLiteral("zyRadioButton"));
    m_veryImportant = new QRadioButton(QStringLiteral("非常重要"), m_levelRow);
    m_veryImportant->setObjectName(QStringLiteral("hzyRadioButton"));
    for (QRadioButton *button : {m_normal, m_important, m_veryImportant})
        levelLine->addWidget(button);
    levelLine->addStretch();
    column->addWidget(m_levelRow);

    m_ownerRow = new QWidget(form);
    m_ownerRow->setObjectName(QStringLiteral("widget_9"));
    auto *ownerLine = new QHBoxLayout(m_ownerRow);
    ownerLine->setContentsMargins(0, 0, 0, 0);
    m_ownerLabel = caption(QStringLiteral("项目所属："), m_ownerRow, "label_14");
    m_ownerLabel->setMaximumWidth(70);
    ownerLine->addWidget(m_ownerLabel, 0, Qt::AlignTop);
    m_companyName = new QLabel(QStringLiteral("公司名称"), m_ownerRow);
    m_companyName->setObjectName(QStringLiteral("label_xmssgs"));
    m_companyName->setStyleSheet(QLatin1String(kCaptionStyle));
    ownerLine->addWidget(m_companyName, 0, Qt::AlignTop);
    m_ownerBox = new QWidget(m_ownerRow);
    m_ownerBox->setObjectName(QStringLiteral("widget_10"));
    m_ownerLayout = new QVBoxLayout(m_ownerBox);
    m_ownerLayout->setContentsMargins(0, 0, 0, 0);
    m_ownerLayout->setSpacing(10);
    m_personal = new QRadioButton(QStringLiteral("个人项目"), m_ownerBox);
    m_personal->setObjectName(QStringLiteral("radioButton"));
    // Checked from the start, so the project has an owner even if the user submits before the
    // companies arrive or belongs to none.
    m_personal->setChecked(true);
    m_ownerLayout->addWidget(m_personal);
    ownerLine->addWidget(m_ownerBox, 1);
    column->addWidget(m_ownerRow);
    column->addStretch();

    auto *buttons = new QWidget(this);
    m_buttonBar = buttons;
    buttons->setObjectName(QStringLiteral("widgetcontrol"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(20, 12, 20, 20);
    buttonRow->addStretch();
    m_cancel = new QPushButton(QStringLiteral("取消"), buttons);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setStyleSheet(dialogframe::secondaryButtonStyle());
    m_ok = new QPushButton(QStringLiteral("新建"), buttons);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setStyleSheet(dialogframe::primaryButtonStyle());
    for (QPushButton *button : {m_cancel, m_ok}) {
        button->setMinimumSize(90, 34);
        button->setCursor(Qt::PointingHandCursor);
        buttonRow->addWidget(button);
    }
    outer->addWidget(buttons);
}

// Searches all descendants by object name and returns null when none matches. The names given in
// buildForm are therefore something callers rely on, and renaming one breaks their lookup.
QWidget *CCreateProjectWidget::formPart(const QString &name) const
{
    return findChild<QWidget *>(name);
}

// Reduces the form to name and dates for a sub-project; 0 means a top-level project and leaves the
// form as it is. The id is stored before the lookup, so createProject sends it even if the parent
// is not known to CProjectManager, in which case only the layout stays unchanged. The hidden rows
// keep their values, and createProject still reads them.
void CCreateProjectWidget::setParentProject(qint64 projectId)
{
    m_parentId = projectId;
    if (projectId == 0)
        return;
    TaskBo parent;
    if (!CProjectManager::instance()->projectById(parent, projectId, false))
        return;
    m_descriptionBlock->hide();
    m_dateLink->setStyleSheet(QString::fromUtf8(kPlainStyle));
    m_dateLink->setText(QStringLiteral("起止时间："));
    m_dateRow->show();
    m_templateRow->hide();
    m_levelRow->hide();
    m_ownerRow->hide();
    m_titleLabel->setText(QStringLiteral("新建子项目"));
    // The height is set before the dialog is centred, because the centred position depends on the
    // size.
    setFixedHeight(400);
    moveToParentCenter();
}

// Fixes the owner: the company's name takes the place of the radio buttons, and a non-zero
// m_companyId outranks them in createProject, whichever of them is checked.
void CCreateProjectWidget::setCompany(qint64 companyId)
{
    m_companyId = companyId;
    m_companyName->show();
    m_ownerBox->hide();
    TaskBo company;
    if (CTeamManager::instance()->teamById(company, companyId))
        m_companyName->setText(company.summaryBean.title);
}

// Can run more than once, since the signal belongs to the shared CTeamManager. Companies that
// already have a button are skipped by id, so a repeated answer adds no duplicates and the user's
// choice stays.
void CCreateProjectWidget::onResponseGetProjects()
{
    for (const TaskBo &company : CTeamManager::instance()->teamList()) {
        const qint64 id = company.summaryBean.id;
        if (m_companyButtons.contains(id))
            continue;
        // m_ownerBox as parent puts the button in the same exclusive set as 个人项目, so checking a
        // company unchecks the personal choice.
        auto *button = new QRadioButton(company.summaryBean.title, m_ownerBox);
        m_companyIds.insert(button, id);
        m_companyButtons.insert(id, button);
        // Index 1 is the place right below 个人项目. Companies A and then B therefore end up in the
        // order 个人项目, B, A.
        m_ownerLayout->insertWidget(1, button);
    }
    growToForm();
    showOwnershipGuide();
}

void CCreateProjectWidget::showOwnershipGuide()
{
    // The guide belongs to the dialog: it goes when the dialog goes, and a
    // dialog closed before the companies came shows none.
    CBubGuidManager *guides = CBubGuidManager::instance();
    if (!isVisible() || !guides->needsProjectBelongGuide())
        return;
    auto *guide = new CBubGuidWidget(this);
    connect(guide, &CBubGuidWidget::signal_close, guide, &QObject::deleteLater);
    // The guide points at a screen position: the right edge of the owner caption, 12 pixels below
    // its top.
    const QPoint anchor = m_ownerLabel->mapToGlobal(QPoint(m_ownerLabel->width(), 12));
    BubGuidStep step;
    step.x = anchor.x();
    step.y = anchor.y();
    step.side = 0;
    step.text = QStringLiteral(
        "你可自由选择创建个人项目或公司项目。个人项目是你个人私有的，只有自己和项目成员才能看到。"
        "公司项目是从属于公司的，公司负责人、项目成员都能看到。");
    guide->setGuideSteps({step});
    // Turned off as soon as the guide is shown, without waiting for the user to close it.
    guides->setProjectBelongGuide(false);
}

// Adds up what the window needs to show the whole form without scrolling. The form is measured by
// its own size hint, because the scroll area around it would report a size unrelated to the full
// content.
void CCreateProjectWidget::growToForm()
{
    // A size hint does not take account of a minimum height set on the widget, so the larger of
    // the two counts: a bar with hint 30 and minimum 50 is taken as 50.
    const auto barHeight
        = [](const QWidget *bar) { return qMax(bar->sizeHint().height(), bar->minimumHeight()); };
    growHeightTo(barHeight(m_header) + m_form->sizeHint().height() + barHeight(m_buttonBar));
}

// Opens the part behind a pressed link. The part is shown before growToForm, since a hidden widget
// adds nothing to the form's size hint, and before retireLink, since a hidden widget cannot
// receive the focus. The filter stays on the label, so another press repeats these steps and ends
// in the same state.
bool CCreateProjectWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_descriptionLink) {
            m_descriptionLink->setStyleSheet(QString::fromUtf8(kPlainStyle));
            m_descriptionLink->setText(QStringLiteral("项目描述："));
            m_description->show();
            growToForm();
            retireLink(m_descriptionLink);
        } else if (watched == m_dateLink) {
            m_dateLink->setStyleSheet(QString::fromUtf8(kPlainStyle));
            m_dateLink->setText(QStringLiteral("起止时间："));
            m_dateRow->show();
            growToForm();
            retireLink(m_dateLink);
        } else if (watched == m_templateLink) {
            openTemplateChooser();
        }
    }
    return CUserDialog::eventFilter(watched, event);
}

void CCreateProjectWidget::retireLink(QLabel *link)
{
    // A link that opened its part is a caption now: the keyboard goes on to
    // what it opened (the description box), and Tab stops there no more.
    if (link->hasFocus())
        focusNextChild();
    // Taking away the focus policy does not remove a focus the label already has, so the focus is
    // moved on before this.
    link->setFocusPolicy(Qt::NoFocus);
}

// Hands the chooser the template picked so far, so reopening it starts from the current choice.
// The result comes back later through onXmmbSelected; until then m_templateId is unchanged.
void CCreateProjectWidget::openTemplateChooser()
{
    auto *chooser = dynamic_cast<CXmmbsWidget *>(
        ShowWidgetByName<CXmmbsWidget>(QStringLiteral("CXmmbsWidget"), QStringLiteral("选择项目模板")));
    if (!chooser)
        return;
    chooser->setCurrentTemplateId(m_templateId);
    // The same chooser window may be handed out again, and without the unique connection each
    // opening would add one more call of onXmmbSelected per selection.
    connect(chooser, &CXmmbsWidget::signal_xmmbselected, this, &CCreateProjectWidget::onXmmbSelected,
        Qt::UniqueConnection);
}

// The label is for the user; createProject sends the id.
void CCreateProjectWidget::onXmmbSelected(qint64 templateId, const QString &name)
{
    m_templateLink->setText(name);
    m_templateId = templateId;
}

// Looks at the raw text, whereas createProject trims it. A name of two blanks hides the warning
// while typing, yet brings it back on submission.
void CCreateProjectWidget::onNameTextChanged(const QString &text)
{
    m_nameWarning->setVisible(text.isEmpty());
}

// Keeps the end from being set before the start: with the start moved three days ahead, the first
// three days are no longer open to the end date. An invalid date leaves the previous limit in
// place.
void CCreateProjectWidget::onStartDateChanged(const QDate &date)
{
    if (date.isValid())
        m_endDate->setMinimumDate(date);
}

void CCreateProjectWidget::onEndDateChanged(const QDate &) { }

void CCreateProjectWidget::onCloseBtnClicked()
{
    close();
}

void CCreateProjectWidget::onOkBtnClicked()
{
    createProject();
}

// The base handler is not called, so neither its closing on Escape nor its pressing of the default
// button takes place. Return reaches createProject even while 新建 is disabled, which is why that
// method checks isWaiting itself.
void CCreateProjectWidget::keyPressEvent(QKeyEvent *event)
{
    // Return submits; no key (Escape among them) closes the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onOkBtnClicked();
}

// Returns true once the request is on its way; whether the project was made is known only in
// onResponseCreateProject. It returns false, sending nothing, while an earlier request is open or
// when the name is blank after trimming.
bool CCreateProjectWidget::createProject()
{
    if (isWaiting())
        return false;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_nameWarning->show();
        return false;
    }
    NewProject project;
    project.title = name;
    project.description = m_description->toPlainText();
    project.templateId = m_templateId;
    project.startDate = m_startDate->date();
    // An empty field leaves endDate as NewProject created it, so a project without an end does not
    // get a date the user never chose.
    if (!m_endDate->text().trimmed().isEmpty() && !m_endDate->isEmpty())
        project.endDate = m_endDate->date();
    // Gives 2 for 非常重要, 1 for 重要 and 0 for 普通.
    project.importance = m_veryImportant->isChecked() ? 2 : (m_important->isChecked() ? 1 : 0);
    project.parentId = m_parentId;
    // The owner is settled in this order: the company fixed by setCompany, then 个人项目, then the
    // company whose radio button is checked. The buttons exclude one another, so the loop can stop
    // at the first checked one.
    if (m_companyId != 0) {
        project.ownerType = CProjectManager::kOwnerTypeCompany;
        project.ownerId = m_companyId;
    } else if (m_personal->isChecked()) {
        project.ownerType = CProjectManager::kOwnerTypePersonal;
        project.ownerId = CUserManager::instance()->currentUserId();
    } else {
        for (auto it = m_companyIds.constBegin(); it != m_companyIds.constEnd(); ++it) {
            if (it.key()->isChecked()) {
                project.ownerType = CProjectManager::kOwnerTypeCompany;
                project.ownerId = it.value();
                break;
            }
        }
    }
    // Shared by all dialogs of this class, so two open at once get different numbers, say 1 and 2,
    // and each knows its own reply. Counting up before use keeps 0 free to mean that nothing is
    // awaited. The number is stored before the request is sent, so even an immediate answer
    // matches.
    static qint64 serial = 0;
    m_waitingSerial = ++serial;
    QVariantMap tag;
    tag.insert(QStringLiteral("createDialog"), m_waitingSerial);
    m_ok->setEnabled(false);
    CProjectManager::instance()->CreateProject(tag, project);
    return true;
}

// The test against 0 is needed because a tag without the createDialog entry also converts to 0.
// The plain text tag of CAddChatGroupWidget, for instance, gives an empty map and so 0, which
// would match a dialog that is not waiting.
bool CCreateProjectWidget::isMyReply(const QVariant &tag) const
{
    return m_waitingSerial != 0
        && tag.toMap().value(QStringLiteral("createDialog")).toLongLong() == m_waitingSerial;
}

// Both lines belong together: with the serial at 0 a late second answer no longer matches, and the
// button is ready for another attempt.
void CCreateProjectWidget::finishWaiting()
{
    m_waitingSerial = 0;
    m_ok->setEnabled(true);
}

// The signal reports creations from other windows too, so the tag is checked before anything
// changes. The wait ends before the result is examined, which lets the user correct the entries
// and submit again after a refusal. A reply without a message gets a general text.
void CCreateProjectWidget::onResponseCreateProject(const QVariant &tag, const QVariantMap &reply)
{
    if (!isMyReply(tag))
        return;
    finishWaiting();
    if (!IsResponseOk(reply)) {
        const QString message = reply.value(QStringLiteral("message")).toString();
        CTools::showTip(message.isEmpty() ? QStringLiteral("新建项目失败") : message);
        return;
    }
    CTools::showTip(m_parentId != 0 ? QStringLiteral("新建子项目成功") : QStringLiteral("新建项目成功"));
    close();
}

// Covers the case where no reply comes. The signal is shared by requests of other kinds, so both
// the type and the tag have to match; the dialog then stays open with its entries for a retry.
void CCreateProjectWidget::onRequestFailed(int type, const QVariant &tag, int)
{
    if (type != MethodType_CreateProject || !isMyReply(tag))
        return;
    finishWaiting();
    CTools::showTip(QStringLiteral("新建项目失败，请检查网络后重试"));
}
