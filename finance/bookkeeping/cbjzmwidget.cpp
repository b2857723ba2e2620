/*
 * Shows one bookkeeping entry of a project and lets it be edited, saved or deleted. The controls
 * of both looks are built once, and setMode switches between them by hiding and showing parts.
 * setProjectId and setMode belong before setAccountRecord, because filling the form reads the
 * project, the kind and the edit state. Saving copies the form into m_entry and sends it through
 * CExpenseManager, whose signals bring the replies; they count only while this page waits for one
 * about its own entry. signal_clicked reports the outcome: 0 saved, 1 deleted, 2 editing begun.
 */
#include <finance/bookkeeping/cbjzmwidget.h>

#include <core/formathelpers.h>
#include <core/responsecheck.h>
#include <data/business/cexpensemanager.h>
#include <data/organisation/cusermanager.h>
#include <data/projects/cprojectmanager.h>
#include <finance/bookkeeping/categoryadder.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/czmfjassistant.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/bookkeeping/financeframe.h>
#include <widgets/calendar/cdateedit.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The kind without a category: the picker and the category icon are hidden for it, and saving
// leaves consumptionId alone.
constexpr int kContractKind = 2;

const QString kCaptionStyle = QStringLiteral("font:16px \"微软雅黑\";color:#666666;");
// Put together during static initialisation and not when a page opens, so calendarDropDownStyle
// must not need a QApplication or another file's globals.
const QString kFieldStyle
    = QStringLiteral(
          "QDoubleSpinBox,QDateEdit{border:1px solid "
          "#dbdbdb;border-radius:3px;padding-left:10px;color:#333333;"
          "font:14px \"微软雅黑\";background:#ffffff;}QDoubleSpinBox:hover,QDateEdit:hover{border:1px solid "
          "#73bbff;}")
    + financeframe::calendarDropDownStyle(30);

QLabel *caption(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(kCaptionStyle);
    return label;
}

// A bare container whose object name matters: setMode and onCYLineChanged find several of these by
// name through part().
QWidget *box(const char *name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// One image name serves both looks: "team_task_xinjian_delete" becomes
// team_task_xinjian_delete_n.png at rest and team_task_xinjian_delete_h.png under the mouse, as
// arg() replaces each %1.
QPushButton *iconButton(const char *name, const QString &image, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(25, 25);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;background:transparent;image:url(:/style/blue/team/%1_n.png);}"
        "QPushButton:hover{image:url(:/style/blue/team/%1_h.png);}")
                              .arg(image));
    return button;
}

// Kind 0 is red; the other kinds, contract amounts included, are green.
QString amountStyle(int kind)
{
    return QStringLiteral("font:14px \"微软雅黑\";color:%1;background:transparent;border:none;")
        .arg(kind == 0 ? QStringLiteral("#fc4b45") : QStringLiteral("#36c060"));
}

} // namespace

// buildForm has to run first: the assistant is given the attachment list, and the connections
// below look the buttons up among the finished children.
CBjzmWidget::CBjzmWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CBjzmWidget"));
    resize(600, 753);
    setMaximumWidth(700);
    buildForm();
    m_assistant = new CZmfjAssistant(this);
    m_assistant->attachTo(this, m_attachmentList);
    const QDate today = financeclock::today();
    m_date->setDate(today);
    // The latest day that can be picked is fixed when the page is built.
    m_date->setMaximumDate(today);
    m_remarks->setMaxLength(100);
    m_remarks->setPlaceholderText(QString());

    // These buttons have no members of their own, so they are found by object name. A renamed
    // button would leave its connect without a sender, which shows only as a warning at run time.
    connect(findChild<QPushButton *>(QStringLiteral("editButton")), &QPushButton::clicked, this,
        &CBjzmWidget::onBtnEditClicked);
    connect(findChild<QPushButton *>(QStringLiteral("deleteButton")), &QPushButton::clicked, this,
        &CBjzmWidget::onBtnDeleteClicked);
    connect(findChild<QPushButton *>(QStringLiteral("saveButton")), &QPushButton::clicked, this,
        &CBjzmWidget::onBtnSaveClicked);
    connect(findChild<QPushButton *>(QStringLiteral("scbdwjButton")), &QPushButton::clicked, this,
        &CBjzmWidget::onBtnLocalFileClicked);
    connect(findChild<QPushButton *>(QStringLiteral("sczxwjButton")), &QPushButton::clicked, this,
        &CBjzmWidget::onBtnOnlineFileClicked);
    connect(m_participants, &CCYLineEdit::signal_changedHeight, this, &CBjzmWidget::onCYLineChanged);
    // The manager is shared, so its signals also arrive for other projects and entries; each
    // handler compares ids before it acts. The connections end with this page.
    CExpenseManager *manager = CExpenseManager::instance();
    connect(manager, &CExpenseManager::signal_gettdfylxlist, this, &CBjzmWidget::onResponseGetTdFylxList);
    connect(manager, &CExpenseManager::signal_entrySaved, this, &CBjzmWidget::onSaveReply);
    connect(manager, &CExpenseManager::signal_entryDeleted, this, &CBjzmWidget::onDeleteReply);
}

// Creates the controls for showing and for editing together and sets no mode; which of them are
// visible is settled by setMode. Object names given here are used by the constructor and by
// part(), so they have to change together.
void CBjzmWidget::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(slimScrollBarStyle(Qt::Vertical));
    layout->addWidget(scroll, 1);
    // Made without a parent because setWidget hands it to the scroll area.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("scrollareabkwidget"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("QWidget#scrollareabkwidget{background:#ffffff;}"));
    scroll->setWidget(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(25);

    // The category: the picker while editing, the summary while showing.
    m_typeStack = new QStackedWidget(page);
    m_typeStack->setObjectName(QStringLiteral("typeStackedWidget"));
    QWidget *pickerPage = box("bjfylxpage", m_typeStack);
    auto *pickerRow = new QHBoxLayout(pickerPage);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    m_picker = new CFyTypeWidget(pickerPage);
    m_picker->setFixedHeight(104);
    pickerRow->addWidget(m_picker);
    // The order of adding fixes the indexes setMode uses: 0 is the picker, 1 the summary.
    m_typeStack->addWidget(pickerPage);
    QWidget *summaryPage = box("typexspage", m_typeStack);
    auto *summaryRow = new QHBoxLayout(summaryPage);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(60);
    m_categoryView = new CFyTypeItem(summaryPage);
    m_categoryView->setObjectName(QStringLiteral("ckfylxwidget"));
    m_categoryView->setFixedWidth(72);
    // The same item widget as a category button, but here it only displays, so it cannot be
    // pressed.
    m_categoryView->typeButton()->setEnabled(false);
    summaryRow->addWidget(m_categoryView);
    QWidget *values = box("widget_4", summaryPage);
    auto *valueColumn = new QVBoxLayout(values);
    valueColumn->setContentsMargins(0, 15, 0, 15);
    valueColumn->setSpacing(10);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(caption(QStringLiteral("金额："), "label", values));
    m_amountLabel = new QLabel(values);
    m_amountLabel->setObjectName(QStringLiteral("ckjelabel"));
    m_amountLabel->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#fc4b45;"));
    amountRow->addWidget(m_amountLabel, 1);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(caption(QStringLiteral("时间："), "label_3", values));
    m_dateLabel = new QLabel(values);
    m_dateLabel->setObjectName(QStringLiteral("cksjlabel"));
    m_dateLabel->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#409cf2;"));
    dateRow->addWidget(m_dateLabel, 1);
    valueColumn->addLayout(amountRow);
    valueColumn->addLayout(dateRow);
    summaryRow->addWidget(values, 1);
    QWidget *controlsBox = box("widget_5", summaryPage);
    auto *controlsBoxRow = new QHBoxLayout(controlsBox);
    controlsBoxRow->setContentsMargins(0, 0, 0, 0);
    // Both buttons share this box so that showRecord can hide or show them in one call.
    m_controls = box("controlsWidget", controlsBox);
    auto *controlsRow = new QHBoxLayout(m_controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    controlsRow->setSpacing(20);
    controlsRow->addWidget(iconButton("editButton", QStringLiteral("team_task_xinjian_bianji"), m_controls));
    controlsRow->addWidget(
        iconButton("deleteButton", QStringLiteral("team_task_xinjian_delete"), m_controls));
    controlsBoxRow->addWidget(m_controls, 0, Qt::AlignTop);
    summaryRow->addWidget(controlsBox);
    m_typeStack->addWidget(summaryPage);
    column->addWidget(m_typeStack);

    QWidget *lineBox = box("linewidget", page);
    auto *lineRow = new QVBoxLayout(lineBox);
    lineRow->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(lineBox);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#dbdbdb;border:none;"));
    lineRow->addWidget(line);
    column->addWidget(lineBox);

    // Amount and date, edited.
    QWidget *amountDate = box("jesjwidget", page);
    amountDate->setMinimumHeight(158);
    amountDate->setMaximumHeight(178);
    auto *amountDateColumn = new QVBoxLayout(amountDate);
    amountDateColumn->setContentsMargins(0, 0, 0, 0);
    amountDateColumn->setSpacing(25);
    QWidget *amountBox = box("jewidget", amountDate);
    amountBox->setMinimumHeight(64);
    amountBox->setMaximumHeight(84);
    auto *amountColumn = new QVBoxLayout(amountBox);
    amountColumn->setContentsMargins(0, 0, 0, 0);
    amountColumn->setSpacing(4);
    QLabel *amountCaption = caption(QStringLiteral("金额："), "label_9", amountBox);
    amountCaption->setFixedHeight(20);
    amountColumn->addWidget(amountCaption);
    m_amount = new QDoubleSpinBox(amountBox);
    m_amount->setObjectName(QStringLiteral("jeLineEdit"));
    m_amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_amount->setDecimals(2);
    // No negative amount can be entered, and with two decimals the smallest one above zero is
    // 0.01; the check in onBtnSaveClicked builds on both.
    m_amount->setRange(0, 1e10);
    m_amount->setFixedHeight(40);
    m_amount->setStyleSheet(kFieldStyle);
    amountColumn->addWidget(m_amount);
    auto *tip = new QLabel(QStringLiteral("*请填写有效金额!"), amountBox);
    tip->setObjectName(QStringLiteral("label_tip"));
    tip->setStyleSheet(QStringLiteral("color:#fc4b45;"));
    tip->hide();
    amountColumn->addWidget(tip);
    amountDateColumn->addWidget(amountBox);
    QWidget *dateBox = box("sjwidget", amountDate);
    // 20 for the caption, 4 of spacing and 40 for the field.
    dateBox->setFixedHeight(64);
    auto *dateColumn = new QVBoxLayout(dateBox);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(4);
    QLabel *dateCaption = caption(QStringLiteral("时间："), "bjsjlabel", dateBox);
    dateCaption->setFixedHeight(20);
    dateColumn->addWidget(dateCaption);
    m_date = new CDateEdit(dateBox);
    m_date->setObjectName(QStringLiteral("sjLineEdit"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->setupCalendarPopup();
    m_date->setFixedHeight(40);
    m_date->setStyleSheet(kFieldStyle);
    dateColumn->addWidget(m_date);
    amountDateColumn->addWidget(dateBox);
    column->addWidget(amountDate);

    // Participants.
    QWidget *people = box("cyrwidget", page);
    people->setMinimumHeight(80);
    auto *peopleColumn = new QVBoxLayout(people);
    peopleColumn->setContentsMargins(0, 0, 0, 0);
    peopleColumn->setSpacing(10);
    QLabel *peopleCaption = caption(QStringLiteral("参与人："), "bjcyrlabel", people);
    peopleCaption->setMaximumHeight(20);
    peopleColumn->addWidget(peopleCaption);
    QWidget *peopleRowBox = box("widget_7", people);
    auto *peopleRow = new QHBoxLayout(peopleRowBox);
    peopleRow->setContentsMargins(0, 0, 0, 0);
    // A second caption with the same text, beside the field instead of above it. setMode shows
    // this one for reading and "bjcyrlabel" for editing, never both; the remarks below are built
    // the same way.
    QWidget *peopleInline = box("ckcyrlabelwidget", peopleRowBox);
    auto *peopleInlineRow = new QHBoxLayout(peopleInline);
    peopleInlineRow->setContentsMargins(0, 0, 0, 0);
    peopleInlineRow->addWidget(
        caption(QStringLiteral("参与人："), "ckcyrlabel", peopleInline), 0, Qt::AlignTop);
    peopleRow->addWidget(peopleInline, 0, Qt::AlignTop);
    m_participants = new CCYLineEdit(peopleRowBox);
    m_participants->setObjectName(QStringLiteral("participant"));
    m_participants->setMinimumHeight(38);
    m_participants->setMaximumSize(548, 77);
    peopleRow->addWidget(m_participants, 1);
    peopleColumn->addWidget(peopleRowBox);
    column->addWidget(people);

    // Remarks.
    QWidget *remarks = box("bzwidget", page);
    auto *remarksColumn = new QVBoxLayout(remarks);
    remarksColumn->setContentsMargins(0, 0, 0, 0);
    remarksColumn->setSpacing(10);
    QLabel *remarksCaption = caption(QStringLiteral("备注："), "bjbzlabel", remarks);
    remarksCaption->setMaximumHeight(20);
    remarksColumn->addWidget(remarksCaption);
    QWidget *remarksRowBox = box("widget_8", remarks);
    auto *remarksRow = new QHBoxLayout(remarksRowBox);
    remarksRow->setContentsMargins(0, 0, 0, 0);
    QWidget *remarksInline = box("ckbzlabelwidget", remarksRowBox);
    remarksInline->setMaximumWidth(60);
    auto *remarksInlineRow = new QHBoxLayout(remarksInline);
    remarksInlineRow->setContentsMargins(0, 0, 0, 0);
    remarksInlineRow->addWidget(
        caption(QStringLiteral("备注："), "ckbzlabel", remarksInline), 0, Qt::AlignTop);
    remarksRow->addWidget(remarksInline, 0, Qt::AlignTop);
    m_remarks = new CLimitTextEdit(remarksRowBox);
    m_remarks->setObjectName(QStringLiteral("bztextEdit"));
    m_remarks->setFixedHeight(80);
    remarksRow->addWidget(m_remarks, 1);
    remarksColumn->addWidget(remarksRowBox);
    column->addWidget(remarks);

    m_attachmentList = new CListWidget(page);
    m_attachmentList->setObjectName(QStringLiteral("fjListWidget"));
    m_attachmentList->setMinimumHeight(50);
    m_attachmentList->setMaximumHeight(202);
    m_attachmentList->setFrameShape(QFrame::NoFrame);
    m_attachmentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachmentList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_attachmentList->setSelectionMode(QAbstractItemView::NoSelection);
    // Starts hidden; the constructor hands the list to the assistant, and this class does not show
    // it itself.
    m_attachmentList->hide();
    column->addWidget(m_attachmentList);
    // Takes up the spare height, so the fields stay together at the top of a tall page.
    column->addStretch();

    // Placed outside the scroll area, so saving stays in reach however long the form is.
    m_saveBar = buildSaveBar();
    layout->addWidget(m_saveBar);
}

QWidget *CBjzmWidget::buildSaveBar()
{
    QWidget *bar = box("widget_new", this);
    bar->setFixedHeight(60);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widget_new{background:#ffffff;border-top:1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    // The three arrays go together by index: 0 is the local file button, 1 the online one. The
    // first image gives ":/style/blue/jizhang/jz_local_n.png".
    const char *const names[] = {"scbdwjButton", "sczxwjButton"};
    const char *const images[] = {"jizhang/jz_local", "jizhang/jz_cloud"};
    const char *const tips[] = {"上传本地文件", "添加在线文件"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(bar);
        button->setObjectName(QLatin1String(names[i]));
        button->setFixedSize(30, 30);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(QString::fromUtf8(tips[i]));
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;image:url(:/style/blue/%1_n.png);}"
                                             "QPushButton:hover{image:url(:/style/blue/%1_h.png);}")
                                  .arg(QLatin1String(images[i])));
        row->addWidget(button);
    }
    row->addStretch();
    auto *save = new QPushButton(QStringLiteral("保存"), bar);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setMinimumSize(90, 34);
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(
        QStringLiteral("QPushButton{background:#409cf2;color:#ffffff;border:none;border-radius:3px;"
                       "font:14px \"微软雅黑\";}QPushButton:hover{background:#73bbff;}"));
    row->addWidget(save);
    return bar;
}

// Returns null for an unknown name, and the callers use the result unchecked, so a name passed
// here must be one that buildForm gives.
QWidget *CBjzmWidget::part(const QString &objectName) const
{
    return findChild<QWidget *>(objectName);
}

// Needed before an entry is set: the member lookup, the category replies and the requests for
// saving and deleting use this id.
void CBjzmWidget::setProjectId(qint64 projectId)
{
    m_projectId = projectId;
    m_picker->setTaskId(projectId);
}

// editState is 0 for showing, 1 for editing an existing entry and 2 for a new one; 1 and 2 look
// the same here and differ only in the tip after saving. The entry's values are not touched, so a
// change to showing is followed by fillValues.
void CBjzmWidget::setMode(int kind, int editState)
{
    m_kind = kind;
    m_editState = editState;
    m_picker->setKind(kind);
    const bool editing = editState != 0;
    for (const char *name : {"jesjwidget"})
        part(QLatin1String(name))->setVisible(editing);
    m_saveBar->setVisible(editing);
    m_remarks->setReadOnly(!editing);
    // 50 is only the starting height for reading; fillValues raises it for longer remarks, which
    // is why it has to run after this.
    m_remarks->setFixedHeight(editing ? 80 : 50);
    // Editing leaves out the page's two side margins of 30, reading another 60 for the caption
    // beside the field. At a width of 600 that allows 540 or 480. It uses the width at the time of
    // the call, and qMax keeps the limit from going negative.
    m_participants->setMaximumWidth(qMax(0, width() - (editing ? 60 : 120)));
    if (editing)
        m_participants->reload();
    part(QStringLiteral("bjcyrlabel"))->setVisible(editing);
    part(QStringLiteral("bjbzlabel"))->setVisible(editing);
    part(QStringLiteral("ckcyrlabelwidget"))->setVisible(!editing);
    part(QStringLiteral("ckbzlabelwidget"))->setVisible(!editing);
    part(QStringLiteral("linewidget"))->setVisible(!editing);
    if (editing) {
        // While editing, the stack offers nothing but the picker, so for a contract amount all of
        // it goes.
        m_typeStack->setVisible(kind != kContractKind);
        m_typeStack->setCurrentIndex(0);
    } else {
        // The summary also carries the amount, the date and the buttons, so it stays for a
        // contract amount and only the category icon is hidden.
        m_typeStack->setVisible(true);
        m_typeStack->setCurrentIndex(1);
        m_categoryView->setVisible(kind != kContractKind);
    }
}

// Keeps its own copy, which later edits are written into; the caller's entry does not change.
void CBjzmWidget::setAccountRecord(const TaskAccountBO &entry)
{
    m_entry = entry;
    showRecord();
}

void CBjzmWidget::showRecord()
{
    // Editing and deleting are offered only in these two states, and only when the page allows
    // editing at all.
    m_controls->setVisible((m_entry.tstate == 0 || m_entry.tstate == 3) && m_editAllowed);
    fillValues();
    showCategory();
    loadParticipants();
    m_assistant->refreshRows();
}

// Fills the edit fields and the summary labels alike, whichever are visible, so that a change of
// mode finds both ready. It is run again after a save.
void CBjzmWidget::fillValues()
{
    const QString amount = formatDouble(m_entry.accountMoney, 2);
    m_amount->setValue(m_entry.accountMoney);
    // An entry without a valid date leaves the date box as it is, which on a new page means today.
    if (m_entry.accountDate.isValid())
        m_date->setDate(serviceDay(m_entry.accountDate));
    m_remarks->setText(m_entry.remarks);
    if (m_editState == 0) {
        QTextEdit *text = m_remarks->textEdit();
        // The text is laid out at the visible width first, since the height depends on where lines
        // wrap. With 20 added, a text 45 high gives 65, one of 30 stays at the 50 from setMode,
        // and one of 90 stops at 80.
        text->document()->setTextWidth(text->viewport()->width());
        const int height = qMin(80, static_cast<int>(text->document()->size().height() + 20));
        if (height > 50)
            m_remarks->setFixedHeight(height);
    }
    m_amountLabel->setText(amount);
    m_amountLabel->setStyleSheet(amountStyle(m_kind));
    m_dateLabel->setText(serviceDay(m_entry.accountDate).toString(QStringLiteral("yyyy-MM-dd")));
}

// Sets the summary's icon and the picker to the entry's category. An entry without one leaves both
// as they were.
void CBjzmWidget::showCategory()
{
    if (m_kind == kContractKind || m_entry.consumptionId == 0)
        return;
    m_categoryView->setCategoryId(m_entry.consumptionId);
    m_categoryView->setChecked(true);
    m_picker->setSelectedId(m_entry.consumptionId);
}

// Fills m_members, which offers the candidates now and later turns the picked persons back into
// member ids.
void CBjzmWidget::loadProjectMembers()
{
    m_members.clear();
    TaskBo project;
    if (CProjectManager::instance()->projectById(project, m_projectId, false)) {
        m_members = project.memberBeans;
        return;
    }
    // When the project is not found, the entry's own participants serve as the members, so their
    // names still show and a save can still match them.
    for (const AccountMemberBean &member : qAsConst(m_entry.accountMemberList)) {
        TaskMemberBean candidate;
        candidate.id = member.memberId;
        candidate.resourceId = member.personId;
        candidate.personName = member.personName;
        m_members.append(candidate);
    }
}

// Candidates and picks both go by person id (resourceId, personId), not by member id;
// fillEntryForSave does the way back.
void CBjzmWidget::loadParticipants()
{
    loadProjectMembers();
    QList<PersonBean> candidates;
    for (const TaskMemberBean &member : qAsConst(m_members)) {
        PersonBean person;
        person.id = member.resourceId;
        person.pname = member.personName;
        candidates.append(person);
    }
    m_participants->loadCandidates(candidates);
    QList<qint64> picked;
    for (const AccountMemberBean &member : qAsConst(m_entry.accountMemberList))
        picked.append(member.personId);
    m_participants->setMembers(picked);
    m_participants->setEditable(m_editState != 0);
}

// While editing, 30 is added for the caption above the field: up to 20 for the label and 10 of
// spacing. A field of 77 gives 107, or 77 when reading. The fixed height replaces the minimum of
// 80 set in buildForm.
void CBjzmWidget::onCYLineChanged(int height)
{
    part(QStringLiteral("cyrwidget"))->setFixedHeight(m_editState != 0 ? height + 30 : height);
}

// The entry may have been shown before the project's categories arrived, so its category is set
// again once they have.
void CBjzmWidget::onResponseGetTdFylxList(qlonglong projectId)
{
    if (m_kind != kContractKind && projectId == m_projectId)
        showCategory();
}

// Switches the page in place. The form was already filled by showRecord, so only the mode, the
// participants and the attachment rows need a change.
void CBjzmWidget::onBtnEditClicked()
{
    setMode(m_kind, 1);
    m_participants->setEditable(true);
    m_assistant->refreshRows();
    emit signal_clicked(2);
}

// Overwrites in m_entry what the form holds and leaves its other fields, the id among them, as
// they came, so the service gets a whole entry back.
void CBjzmWidget::fillEntryForSave(double amount)
{
    CExpenseManager *manager = CExpenseManager::instance();
    const UserInfo user = CUserManager::instance()->currentUserInfo();
    m_entry.taskId = m_projectId;
    // Kinds count from 0 here and from 1 in this call: 0, 1 and 2 ask for 1, 2 and 3.
    m_entry.recordType = manager->dictionaryCode(m_kind + 1);
    // A contract amount has no category. The picker, shared by the kinds,
    // holds one once the project's categories have come; saving it would
    // file the amount under that category (an edited contract amount came
    // back as 交通).
    if (m_kind != kContractKind)
        m_entry.consumptionId = m_picker->selectedId();
    m_entry.accountMoney = amount;
    // The picked day as the service keeps it, whatever this machine's zone.
    m_entry.accountDate = serviceDayStart(m_date->date());
    m_entry.remarks = m_remarks->toPlainText();
    m_entry.updateId = user.curUser.id;
    m_entry.updateDate = QDateTime::currentDateTime();
    // In the project's member order; a person listed as two members
    // brings both member ids.
    const QList<qint64> picked = m_participants->memberIds();
    // Both lists are emptied and then filled in the same step, so a name and its member id share
    // an index. With person 7 picked and members 1 (person 7), 2 (person 8) and 3 (person 7), the
    // ids are 1 and 3 and the name appears twice.
    m_entry.participants.clear();
    m_entry.participantNameList.clear();
    for (const TaskMemberBean &member : qAsConst(m_members)) {
        if (!picked.contains(member.resourceId) || m_entry.participants.contains(member.id))
            continue;
        m_entry.participants.append(member.id);
        m_entry.participantNameList.append(member.personName);
    }
    ConsumptionTypeBean category;
    // An id the manager does not know clears the name, so no earlier category's name stays behind.
    m_entry.consumptionName
        = manager->consumptionType(m_entry.consumptionId, category) ? category.name : QString();
    // The creator's name is filled in only when it is missing and the current user is the creator.
    if (m_entry.createName.isEmpty() && m_entry.creatorId == user.curUser.id)
        m_entry.createName = user.curUser.displayName();
}

// Checks and sends; the page stays in editing until onSaveReply hears that the service accepted.
// While a save is out, further presses do nothing.
void CBjzmWidget::onBtnSaveClicked()
{
    if (m_saveSent)
        return;
    // A page whose draft never came has no entry to save into.
    if (m_entry.id == 0) {
        CTools::showTip(QStringLiteral("账目尚未创建成功，请关闭后重新新建"));
        return;
    }
    const double amount = m_amount->value();
    // The box holds two decimals and nothing below zero, so this catches exactly 0.00 and lets
    // 0.01 through; the margins are there because the value is a double.
    if (amount > -0.000001 && amount < 0.0000001) {
        CTools::showTip(QStringLiteral("*请填写有效金额!"));
        return;
    }
    // Remembered now, because onSaveReply sets the mode back to 0 before it chooses the tip.
    m_saveWasNew = m_editState == 2;
    fillEntryForSave(amount);
    // Set before the request, so that a reply that came at once would not be taken for someone
    // else's.
    m_saveSent = true;
    CExpenseManager::instance()->requestUpdateAccountRecord(m_entry);
}

void CBjzmWidget::onSaveReply(qint64 entryId, bool ok, const QString &message)
{
    if (!m_saveSent || entryId != m_entry.id)
        return;
    m_saveSent = false;
    // After a refusal the page stays in editing with what was typed, and the cleared flag lets the
    // user press save again.
    if (!ok) {
        CTools::showTip(refusalText(message, QStringLiteral("保存失败")));
        return;
    }
    setMode(m_kind, 0);
    m_participants->setEditable(false);
    m_assistant->refreshRows();
    // Has to follow setMode: it measures the remarks only in the showing state, and the summary
    // labels still hold the amount and date from before the edit.
    fillValues();
    CTools::showTip(m_saveWasNew ? QStringLiteral("新建账目成功") : QStringLiteral("保存成功"));
    emit signal_clicked(0);
}

// Only asks; the request is sent from onDeleteSelected once the user confirms.
void CBjzmWidget::onBtnDeleteClicked()
{
    auto *warn = qobject_cast<CWarnWidget *>(
        ShowWidgetByName<CWarnWidget>(QStringLiteral("CWarnWidget"), QStringLiteral("删除账目")));
    // Without a warning window of the expected type there is nobody to confirm, so nothing is
    // deleted.
    if (!warn)
        return;
    warn->setMessage(QStringLiteral("确定要删除该账目？"));
    connect(warn, &CWarnWidget::signal_okclicked, this, &CBjzmWidget::onDeleteSelected);
}

void CBjzmWidget::onDeleteSelected()
{
    m_deleteSent = true;
    CExpenseManager::instance()->requestDeleteAccountRecord(m_projectId, m_entry.id);
}

// Acts only on the answer to this page's own request. A refusal leaves the entry on show and
// allows another try.
void CBjzmWidget::onDeleteReply(qint64 entryId, bool ok, const QString &message)
{
    if (!m_deleteSent || entryId != m_entry.id)
        return;
    m_deleteSent = false;
    if (!ok) {
        CTools::showTip(refusalText(message, QStringLiteral("删除失败")));
        return;
    }
    // The page does not close itself; whoever listens to the signal deals with the deleted entry.
    emit signal_clicked(1);
}

// The two file buttons differ only in the number given to the assistant: 0 for local files, 1 for
// online ones.
void CBjzmWidget::onBtnLocalFileClicked()
{
    m_assistant->addFiles(0);
}

void CBjzmWidget::onBtnOnlineFileClicked()
{
    m_assistant->addFiles(1);
}
