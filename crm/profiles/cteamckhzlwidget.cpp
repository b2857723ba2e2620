/*
 * Builds the form for a customer profile and runs it in two ways: empty for a new customer through
 * initData, or filled from the service through setCustomer. buildForm creates the sections and
 * records the edits and boxes by object name, and the other methods reach them through those names
 * and through section numbers. A new customer starts with its first rows and a short form, while
 * an existing one waits for the full record before contact and shareholder rows appear. Saves and
 * their answers are matched by m_ticket, where 0 means that nothing is pending. Rights decide
 * which section bodies can be edited.
 */
#include <crm/profiles/cteamckhzlwidget.h>

#include <core/methodtype.h>
#include <crm/profiles/cprofilerows.h>
#include <data/business/businessrequest.h>
#include <data/business/ccrmmanager.h>
#include <data/organisation/cdepartmentmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/pickers/ctaskparticipant.h>
#include <widgets/inputs/wholecharacters.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The selectors rely on object names and on the dynamic properties "field" and "required" set in
// the helpers below; a label without them loses its font and colour. The delete button of a
// contact row is also called pushButton, but the row's own style sheet takes precedence there.
const char kFormStyle[] = R"(
QScrollBar:vertical { background: transparent; width: 10px; }
QScrollBar::handle:vertical { background: #dbdbdb; border-radius: 5px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QWidget#sectionBox { border: 1px solid #dbdbdb; border-radius: 3px; background: white; }
QLabel#sectionTitle { font: 16px "微软雅黑"; color: #333333; border: none; }
QLabel[field="true"] { font: 14px "微软雅黑"; color: #666666; border: none; }
QLabel[required="true"] { color: red; border: none; }
QLineEdit, QComboBox, QTextEdit { border: 1px solid #dbdbdb; background: white; font: 14px "微软雅黑"; color: #666666; }
QLineEdit:disabled, QComboBox:disabled, QTextEdit:disabled { background: #f8f8f8; }
QRadioButton { font: 14px "微软雅黑"; color: #666666; border: none; }
QPushButton#sendBtn { background: #409cf2; color: white; border: none; border-radius: 3px; font: 14px "微软雅黑"; }
QPushButton#sendBtn:disabled { background: #a0cdf8; }
QPushButton#cancelBtn { background: white; color: #409cf2; border: 1px solid #409cf2; border-radius: 3px; font: 14px "微软雅黑"; }
QPushButton#pushButton { border: none; color: #409cf2; font: 14px "微软雅黑"; text-align: left; }
)";

const QString kExpandedToggle = QStringLiteral(
    "QPushButton{border:none;image:url(:/style/blue/team/team_crm_xinjian_listhead_shouqi_n.png);}");
const QString kCollapsedToggle = QStringLiteral(
    "QPushButton{border:none;image:url(:/style/blue/team/team_crm_xinjian_listhead_shouqi_a.png);}");

QLabel *fieldLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    // Set before the label is first shown: Qt evaluates property selectors when it polishes a
    // widget and does not restyle it on a later change.
    label->setProperty("field", true);
    return label;
}

// A label line above its inputs (one, or two side by side).
void addField(QVBoxLayout *body, const QString &labelName, const QString &caption, bool required,
    const QList<QWidget *> &inputs)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(2);
    QWidget *parent = body->parentWidget();
    if (required) {
        auto *star = new QLabel(QStringLiteral("*"), parent);
        star->setProperty("required", true);
        line->addWidget(star);
    }
    line->addWidget(fieldLabel(parent, labelName, caption));
    line->addStretch(1);
    body->addLayout(line);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    for (QWidget *input : inputs) {
        // A text edit takes whatever height the section leaves over; the other inputs share one
        // line height.
        if (!qobject_cast<QTextEdit *>(input))
            input->setFixedHeight(38);
        row->addWidget(input, 1);
    }
    body->addLayout(row);
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength, const QString &pattern = QString())
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // The validator belongs to the edit and only limits typing; setText, which fills in stored
    // values, bypasses it.
    if (!pattern.isEmpty())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    keepWholeCharacters(edit);
    return edit;
}

QComboBox *comboBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Index 0 has no data, so a save sends an empty value for it, and buildRequest treats it as no
    // choice in the group box.
    box->addItem(QStringLiteral("请选择"));
    return box;
}

} // namespace

CTeamCKHZLWidget::CTeamCKHZLWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CTeamCKHZLWidget"));
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    m_participant->setMaxCount(1);
    // The state for an existing customer: all sections on show. addFirstRows turns it round for a
    // new one.
    m_moreRow->hide();
    m_moreSections->show();
    qRegisterMetaType<TaskCustomerBean>("TaskCustomerBean");
    CCrmManager *crm = CCrmManager::instance();
    connect(crm, &CCrmManager::signal_findCustomerInfo, this, &CTeamCKHZLWidget::onResponseFindTaskCustomer);
    connect(crm, &CCrmManager::signal_customerSaved, this, [this](qint64 ticket, const TaskCustomerBean &) {
        // Other dialogs' saves arrive here too. Testing for 0 keeps an answer without a ticket
        // from matching the idle state, in which m_ticket is 0 as well.
        if (ticket == m_ticket && ticket != 0)
            onSaveAnswered(QString());
    });
    connect(crm, &CCrmManager::signal_request_refused, this,
        [this](int type, const QVariant &tag, const QString &message) {
            // An empty message must be replaced, because onSaveAnswered takes empty text as
            // success and would close the dialog.
            if (type == MethodType_AddCustomer && m_ticket != 0
                && bizrequest::tagId(tag, "ticket") == m_ticket)
                onSaveAnswered(message.isEmpty() ? QStringLiteral("保存失败，请稍后重试") : message);
        });
    connect(crm, &CCrmManager::signal_request_failed, this, [this](int type, const QVariant &tag, int) {
        // A lost connection ends the save like a refusal: the ticket is freed and the button
        // enabled again, with everything typed still in place.
        if (type == MethodType_AddCustomer && m_ticket != 0 && bizrequest::tagId(tag, "ticket") == m_ticket)
            onSaveAnswered(QStringLiteral("网络异常，请稍后重试"));
    });
}

// Builds the form from top to bottom. The order of the addSection calls fixes the section numbers
// used elsewhere: 0 enterprise, 1 contacts, 2 registration, 3 assets, 4 shareholders, 5 addresses,
// 6 others, 7 our own contact. Inserting or moving a section means adjusting these numbers
// wherever they are used.
void CTeamCKHZLWidget::buildForm()
{
    setStyleSheet(QString::fromUtf8(kFormStyle));
    resize(600, 697);
    setMinimumWidth(600);
    setMaximumWidth(600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setFixedHeight(38);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#widget{background:white;border-bottom:1px solid #dbdbdb;}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 20, 1);
    m_title = new QLabel(QStringLiteral("新建客户资料"), bar);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setStyleSheet(QStringLiteral("color:#666666;font: 12pt \"微软雅黑\";"));
    m_close = new QPushButton(bar);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setFixedSize(24, 24);
    m_close->setStyleSheet(
        QStringLiteral("QPushButton{border:none;image:url(:/style/blue/index/index_header_close.png);}"));
    barLayout->addWidget(m_title);
    barLayout->addStretch(1);
    barLayout->addWidget(m_close);
    outer->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("widget_2"));
    contents->setStyleSheet(QStringLiteral("QWidget#widget_2{background: rgb(248, 248, 248);}"));
    auto *sections = new QVBoxLayout(contents);
    // Room for the 520 px contact and shareholder rows beside the scroll bar.
    sections->setContentsMargins(15, 20, 15, 20);
    sections->setSpacing(20);
    scroll->setWidget(contents);
    outer->addWidget(scroll, 1);

    const QString icons = QStringLiteral(":/style/blue/tubiaobuchong/team_CRM_newFlie_icon_%1.png");
    // Enterprise.
    QWidget *body
        = addSection(sections, icons.arg(QStringLiteral("corpInfo")), QStringLiteral("企业信息"), 263);
    auto *form = qobject_cast<QVBoxLayout *>(body->layout());
    addField(form, QStringLiteral("label_4"), QStringLiteral("企业名称："), true,
        {lineEdit(body, "lineEdit", 50)});
    addField(
        form, QStringLiteral("label_5"), QStringLiteral("所属分组："), true, {comboBox(body, "comboBox")});
    auto *radios = new QWidget(body);
    auto *radioLayout = new QHBoxLayout(radios);
    radioLayout->setContentsMargins(0, 0, 0, 0);
    m_listed = new QRadioButton(QStringLiteral("是"), radios);
    m_listed->setObjectName(QStringLiteral("radioButton"));
    m_notListed = new QRadioButton(QStringLiteral("否"), radios);
    m_notListed->setObjectName(QStringLiteral("radioButton_2"));
    // The group is exclusive, yet starts with neither button checked; buildRequest sends that as
    // "2". Once one is chosen, a click can only switch to the other.
    auto *group = new QButtonGroup(radios);
    group->addButton(m_listed);
    group->addButton(m_notListed);
    radioLayout->addWidget(m_listed);
    radioLayout->addSpacing(40);
    radioLayout->addWidget(m_notListed);
    radioLayout->addStretch(1);
    addField(form, QStringLiteral("label_6"), QStringLiteral("是否上市："), false, {radios});

    // Contacts: a scrolling list of rows.
    body = addSection(sections, icons.arg(QStringLiteral("contactorInfo")), QStringLiteral("联系人信息"),
        kOneContactHeight);
    auto *contactScroll = new QScrollArea(body);
    contactScroll->setObjectName(QStringLiteral("scrollArea_2"));
    contactScroll->setFrameShape(QFrame::NoFrame);
    contactScroll->setWidgetResizable(true);
    contactScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contactRows = new QWidget;
    contactRows->setObjectName(QStringLiteral("widget_8"));
    contactRows->setStyleSheet(QStringLiteral("QWidget#widget_8{background:white;}"));
    m_contactLayout = new QVBoxLayout(contactRows);
    m_contactLayout->setObjectName(QStringLiteral("verticalLayout_8"));
    m_contactLayout->setContentsMargins(0, 0, 0, 0);
    // Keeps a few rows together at the top instead of spreading them over the height of the view.
    m_contactLayout->setAlignment(Qt::AlignTop);
    contactScroll->setWidget(contactRows);
    body->layout()->addWidget(contactScroll);
    // From here the scroll area counts as the section's body, so hiding or disabling the section
    // also covers rows that are added to it later.
    m_sections.back().body = contactScroll;

    // Holds sections 2 to 6 in one widget, so that the short form for a new customer hides and
    // shows them together.
    m_moreSections = new QWidget(contents);
    m_moreSections->setObjectName(QStringLiteral("widget_28"));
    auto *more = new QVBoxLayout(m_moreSections);
    more->setContentsMargins(0, 0, 0, 0);
    more->setSpacing(20);
    sections->addWidget(m_moreSections);

    body = addSection(more, icons.arg(QStringLiteral("registInfo")), QStringLiteral("注册信息"), 229);
    form = qobject_cast<QVBoxLayout *>(body->layout());
    addField(form, QStringLiteral("label_15"), QStringLiteral("法定代表人："), false,
        {lineEdit(body, "lineEdit_2", 20)});
    addField(form, QStringLiteral("label_16"), QStringLiteral("营业执照号/统一社会信用代码："), false,
        {lineEdit(body, "lineEdit_3", 20, QStringLiteral("[a-zA-Z0-9]+$"))});
    addField(form, QStringLiteral("label_17"), QStringLiteral("注册资本："), false,
        {lineEdit(body, "lineEdit_4", 20)});
    addField(
        form, QStringLiteral("label_18"), QStringLiteral("国家："), false, {comboBox(body, "comboBox_2")});

    body = addSection(more, icons.arg(QStringLiteral("assets")), QStringLiteral("资产信息"), 150);
    form = qobject_cast<QVBoxLayout *>(body->layout());
    // The profile keeps the asset as a number: only a number of at most 15
    // characters (digits and one point) comes back as it was typed.
    addField(form, QStringLiteral("label_20"), QStringLiteral("资产规模："), false,
        {lineEdit(body, "lineEdit_5", 15, QStringLiteral("[0-9]*(\\.[0-9]*)?"))});
    addField(
        form, QStringLiteral("label_21"), QStringLiteral("币种："), false, {comboBox(body, "comboBox_3")});

    body = addSection(more, icons.arg(QStringLiteral("shareholder")), QStringLiteral("股东信息"), 153);
    auto *holderScroll = new QScrollArea(body);
    holderScroll->setObjectName(QStringLiteral("scrollArea_3"));
    holderScroll->setFrameShape(QFrame::NoFrame);
    holderScroll->setWidgetResizable(true);
    holderScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holderRows = new QWidget;
    holderRows->setObjectName(QStringLiteral("widget_17"));
    holderRows->setStyleSheet(QStringLiteral("QWidget#widget_17{background:white;}"));
    m_shareholderLayout = new QVBoxLayout(holderRows);
    m_shareholderLayout->setObjectName(QStringLiteral("verticalLayout_23"));
    m_shareholderLayout->setContentsMargins(0, 0, 0, 0);
    m_shareholderLayout->setAlignment(Qt::AlignTop);
    holderScroll->setWidget(holderRows);
    body->layout()->addWidget(holderScroll);
    m_sections.back().body = holderScroll;

    body = addSection(more, icons.arg(QStringLiteral("address")), QStringLiteral("公司地址"), 329);
    form = qobject_cast<QVBoxLayout *>(body->layout());
    // The city boxes are filled from the chosen province alone: no "请选择".
    const auto cityBox = [body](const char *name) {
        auto *box = new QComboBox(body);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    addField(form, QStringLiteral("label_26"), QStringLiteral("注册省市："), false,
        {comboBox(body, "comboBox_ZcProvince"), cityBox("comboBox_ZcCity")});
    addField(form, QStringLiteral("label_41"), QStringLiteral("办公省市："), false,
        {comboBox(body, "comboBox_BgProvince"), cityBox("comboBox_BgCity")});
    addField(form, QStringLiteral("label_28"), QStringLiteral("办公地址："), false,
        {lineEdit(body, "lineEdit_8", 50)});

    body = addSection(more, icons.arg(QStringLiteral("others")), QStringLiteral("其他"), 516);
    form = qobject_cast<QVBoxLayout *>(body->layout());
    addField(form, QStringLiteral("label_30"), QStringLiteral("公司总机："), false,
        {lineEdit(body, "lineEdit_13", 20), lineEdit(body, "lineEdit_14", 20)});
    addField(form, QStringLiteral("label_31"), QStringLiteral("上级公司："), false,
        {lineEdit(body, "lineEdit_9", 50)});
    // The pattern keeps out anything but digits. An entry such as "12" is incomplete for the
    // validator but stays in the edit, and buildRequest reads it as typed.
    addField(form, QStringLiteral("label_32"), QStringLiteral("公司级次："), false,
        {lineEdit(body, "lineEdit_10", 5, QStringLiteral("[0-9][0-9][0-9][0-9][0-9]"))});
    addField(form, QStringLiteral("label_34"), QStringLiteral("上市类型："), false,
        {comboBox(body, "comboBox_4")});
    addField(form, QStringLiteral("label_33"), QStringLiteral("股票代码："), false,
        {lineEdit(body, "lineEdit_6", 20, QStringLiteral("[a-zA-Z0-9]+$"))});
    m_scope = new QTextEdit(body);
    m_scope->setObjectName(QStringLiteral("textEdit"));
    m_scope->setAcceptRichText(false);
    m_scope->setTabChangesFocus(true);
    addField(form, QStringLiteral("label_35"), QStringLiteral("营业范围："), false, {m_scope});

    m_moreRow = new QWidget(contents);
    m_moreRow->setObjectName(QStringLiteral("widget_29"));
    auto *moreLayout = new QHBoxLayout(m_moreRow);
    moreLayout->setContentsMargins(0, 0, 0, 0);
    auto *moreIcon = new QLabel(m_moreRow);
    moreIcon->setObjectName(QStringLiteral("label_42"));
    moreIcon->setFixedSize(16, 16);
    moreIcon->setStyleSheet(QStringLiteral("image:url(:/style/blue/team/team_crm_xinjian_more_n.png);"));
    m_more = new QPushButton(QStringLiteral("填写更多信息"), m_moreRow);
    m_more->setObjectName(QStringLiteral("pushButton"));
    m_more->setCursor(Qt::PointingHandCursor);
    moreLayout->addWidget(moreIcon);
    moreLayout->addWidget(m_more);
    moreLayout->addStretch(1);
    sections->addWidget(m_moreRow);

    body = addSection(
        sections, icons.arg(QStringLiteral("ourselvesContactor")), QStringLiteral("我方联系人信息"), 229);
    form = qobject_cast<QVBoxLayout *>(body->layout());
    m_participant = new CTaskParticipant(body);
    m_participant->setObjectName(QStringLiteral("participant"));
    addField(form, QStringLiteral("label_38"), QStringLiteral("我方联系人："), false, {m_participant});
    // 32767 is QLineEdit's own default limit, so names and numbers of members are not shortened
    // here.
    auto *phone = lineEdit(body, "lineEdit_12", 32767);
    auto *department = lineEdit(body, "lineEdit_11", 32767);
    // Display only: showMember and initData fill them from the member's record, and buildRequest
    // does not read them. Enabling section 7 does not wake them, since Qt keeps a child that was
    // disabled on its own disabled.
    phone->setEnabled(false);
    department->setEnabled(false);
    addField(form, QStringLiteral("label_40"), QStringLiteral("联系人电话："), false, {phone});
    addField(form, QStringLiteral("label_39"), QStringLiteral("部门名称："), false, {department});
    // The boxes have fixed heights; the stretch takes up the free space when sections are
    // collapsed, so they stay at the top.
    sections->addStretch(1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("widget_27"));
    footer->setMinimumHeight(40);
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#widget_27{background:#f8f8f8;}"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 30, 0, 40);
    footerLayout->setSpacing(15);
    m_cancel = new QPushButton(QStringLiteral("取消"), footer);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_cancel->setMinimumSize(90, 34);
    m_send = new QPushButton(QStringLiteral("保存"), footer);
    m_send->setObjectName(QStringLiteral("sendBtn"));
    m_send->setMinimumSize(90, 34);
    footerLayout->addStretch(1);
    footerLayout->addWidget(m_cancel);
    footerLayout->addWidget(m_send);
    footerLayout->addStretch(1);
    outer->addWidget(footer);

    // Before any row exists; the member picker's own edit is not the form's.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // The contact and shareholder rows also name their edits lineEdit_2 and lineEdit_4, like
        // the legal person and the registered capital here, so a search after the first row exists
        // could reach the wrong ones. The first edit found under a name is kept.
        if (!m_participant->isAncestorOf(e) && !m_edits.contains(e->objectName()))
            m_edits.insert(e->objectName(), e);
    }
    for (QComboBox *c : findChildren<QComboBox *>())
        m_combos.insert(c->objectName(), c);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_send, &QPushButton::clicked, this, &CTeamCKHZLWidget::on_sendBtn_clicked);
    connect(m_more, &QPushButton::clicked, this, &CTeamCKHZLWidget::on_pushButton_clicked);
    // clicked comes only from the user, not from setChecked, so setSectionCollapsed can set the
    // toggle without calling itself again. The lambda keeps the index, not a reference into
    // m_sections.
    for (int i = 0; i < int(m_sections.size()); ++i)
        connect(m_sections.at(i).toggle, &QPushButton::clicked, this,
            [this, i](bool checked) { setSectionCollapsed(i, checked); });
    // textEdited reports typing but not setText, so filling in a stored number does not count as a
    // change.
    for (const char *name : {"lineEdit_13", "lineEdit_14"})
        connect(edit(name), &QLineEdit::textEdited, this, [this] { m_seatEdited = true; });
}

QWidget *CTeamCKHZLWidget::addSection(
    QVBoxLayout *parent, const QString &icon, const QString &title, int height)
{
    const int number = int(m_sections.size());
    auto *box = new QWidget(parent->parentWidget());
    box->setObjectName(QStringLiteral("sectionBox"));
    box->setProperty("section", number);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(height);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 14, 10, 14);
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    auto *iconLabel = new QLabel(box);
    iconLabel->setFixedSize(16, 16);
    iconLabel->setStyleSheet(QStringLiteral("border:none;image:url(%1);").arg(icon));
    auto *titleLabel = new QLabel(title, box);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    auto *toggle = new QPushButton(box);
    // The offset of 2 leaves the plain name pushButton to the "填写更多信息" button: section 0 gets
    // pushButton_2 and section 7 gets pushButton_9.
    toggle->setObjectName(QStringLiteral("pushButton_%1").arg(number + 2));
    toggle->setCheckable(true);
    toggle->setFixedSize(16, 16);
    toggle->setStyleSheet(kExpandedToggle);
    header->addWidget(iconLabel);
    header->addWidget(titleLabel);
    header->addStretch(1);
    header->addWidget(toggle);
    layout->addLayout(header);
    auto *body = new QWidget(box);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(8);
    layout->addWidget(body, 1);
    parent->addWidget(box);
    // The height is kept for reopening; the body may be replaced afterwards, as the contact and
    // shareholder sections do with their scroll areas.
    m_sections.push_back({box, body, toggle, height});
    return body;
}

QLineEdit *CTeamCKHZLWidget::edit(const char *objectName) const
{
    // An unknown name gives a null pointer, and the callers use the result unchecked, so a name
    // must match one given in buildForm.
    return m_edits.value(QString::fromLatin1(objectName));
}

QComboBox *CTeamCKHZLWidget::combo(const char *objectName) const
{
    return m_combos.value(QString::fromLatin1(objectName));
}

void CTeamCKHZLWidget::setTitle(const QString &title)
{
    m_title->setText(title);
}

int CTeamCKHZLWidget::contactsHeight() const
{
    // From the second row on, the height no longer grows with the count and the list scrolls. An
    // empty list, as before the record arrives, gets the height for several rows too.
    return m_contacts.size() == 1 ? kOneContactHeight : kContactsHeight;
}

void CTeamCKHZLWidget::setSectionCollapsed(int index, bool collapsed)
{
    Section &s = m_sections.at(index);
    s.toggle->setChecked(collapsed);
    // Section 1 is measured afresh, because rows may have arrived while it was collapsed; the
    // others return to the height given to addSection.
    s.box->setFixedHeight(collapsed ? kCollapsedHeight : (index == 1 ? contactsHeight() : s.height));
    s.body->setVisible(!collapsed);
    s.toggle->setStyleSheet(collapsed ? kCollapsedToggle : kExpandedToggle);
}

// Fills the choices for the company and connects the boxes. It suits one call per dialog: a second
// one would append the entries again and connect the slots twice.
void CTeamCKHZLWidget::initData(qint64 taskId)
{
    m_taskId = taskId;
    CCrmManager *crm = CCrmManager::instance();
    for (const TaskIndustryBean &group : crm->industryList(taskId))
        combo("comboBox")->addItem(group.name, QString::number(group.id));
    for (const CountryBean &country : crm->countryList()) {
        if (country.zhName == QStringLiteral("中国")) {
            combo("comboBox_2")->addItem(country.zhName, QString::number(country.id));
            break;
        }
    }
    for (const DictionaryBean &entry : crm->dictionaryByType(QStringLiteral("T00001")))
        combo("comboBox_3")->addItem(entry.name, entry.code);
    for (const ProvinceCityBean &province : crm->provinceCities()) {
        // Entries with parent code "0" are the provinces; their cities come in through fillCities
        // once one is chosen.
        if (province.parentCode == QLatin1String("0")) {
            combo("comboBox_ZcProvince")->addItem(province.name, province.code);
            combo("comboBox_BgProvince")->addItem(province.name, province.code);
        }
    }
    for (const DictionaryBean &entry : crm->dictionaryByType(QStringLiteral("T00002")))
        combo("comboBox_4")->addItem(entry.name, entry.code);
    sectionBody(7)->setEnabled(CTeamManager::instance()->myTeamRole(taskId));
    m_participant->fillFromRecords(CDepartmentManager::instance()->taskMembers(taskId));
    m_participant->setMaxCount(1);
    TaskMemberBean me;
    // The current user is the proposed contact; without a member record nobody is proposed.
    if (CDepartmentManager::instance()->findTaskMember(
            taskId, CUserManager::instance()->currentUserId(), me)) {
        m_participant->addPerson(me);
        m_participant->setPlaceholder(QString());
        // Filled by hand, because onAddMember is connected only further down.
        edit("lineEdit_12")->setText(me.username);
        edit("lineEdit_11")->setText(me.departmentName);
    }
    // Connected after the boxes are filled, so the slots react to a choice of the user or of the
    // record and not to the setup.
    connect(combo("comboBox_ZcProvince"), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CTeamCKHZLWidget::onCurrentIndexChanged);
    connect(combo("comboBox_BgProvince"), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CTeamCKHZLWidget::onWorkCurrentIndexChanged);
    connect(m_participant, &CTaskParticipant::signal_addMember, this, &CTeamCKHZLWidget::onAddMember);
    // An existing customer gets its rows with the record; a row added now would make
    // onResponseFindTaskCustomer take the form as filled and drop the answer.
    if (!m_edit)
        addFirstRows();
}

void CTeamCKHZLWidget::addFirstRows()
{
    appendContact(true);
    sectionBox(1)->setFixedHeight(kOneContactHeight);
    appendShareholder(true);
    sectionBox(4)->setFixedHeight(153);
    // The enterprise and contact sections stay open in the short form, so they lose their toggles.
    sectionToggle(0)->hide();
    sectionToggle(1)->hide();
    m_moreRow->show();
    m_moreSections->hide();
}

CLXRItem *CTeamCKHZLWidget::appendContact(bool addMode)
{
    // Made without a parent; the layout hands the row to the widget it is installed on.
    auto *row = new CLXRItem(addMode);
    m_contactLayout->addWidget(row);
    m_contacts.append(row);
    connect(row, &CLXRItem::signal_addLxr, this, &CTeamCKHZLWidget::onAddLxr);
    connect(row, &CLXRItem::signal_delLxr, this, &CTeamCKHZLWidget::onDelLxr);
    return row;
}

CGDXXItem *CTeamCKHZLWidget::appendShareholder(bool addMode)
{
    auto *row = new CGDXXItem(addMode);
    m_shareholderLayout->addWidget(row);
    m_shareholders.append(row);
    connect(row, &CGDXXItem::signal_addGdxx, this, &CTeamCKHZLWidget::onAddGdxx);
    connect(row, &CGDXXItem::signal_delGdxx, this, &CTeamCKHZLWidget::onDelGdxx);
    return row;
}

void CTeamCKHZLWidget::on_pushButton_clicked()
{
    m_moreRow->hide();
    m_moreSections->show();
}

void CTeamCKHZLWidget::onAddLxr()
{
    appendContact(false);
    // Only the step from one row to two changes the height; later rows scroll. A collapsed box is
    // left for setSectionCollapsed.
    if (m_contacts.size() == 2 && !sectionToggle(1)->isChecked())
        sectionBox(1)->setFixedHeight(kContactsHeight);
}

void CTeamCKHZLWidget::onDelLxr()
{
    auto *row = qobject_cast<CLXRItem *>(sender());
    // A second click before the deletion finds the row gone from the list and ends here.
    if (!row || !m_contacts.removeOne(row))
        return;
    // The click signal of the row's own button is still being handled, so the row may only be
    // destroyed once control is back in the event loop.
    row->deleteLater();
    if (m_contacts.size() == 1 && !sectionToggle(1)->isChecked())
        sectionBox(1)->setFixedHeight(kOneContactHeight);
}

void CTeamCKHZLWidget::onAddGdxx()
{
    appendShareholder(false);
}

void CTeamCKHZLWidget::onDelGdxx()
{
    auto *row = qobject_cast<CGDXXItem *>(sender());
    // The row leaves the list at once, so a save no longer sends the holder, although the widget
    // lives on until the event loop runs.
    if (row && m_shareholders.removeOne(row))
        row->deleteLater();
}

void CTeamCKHZLWidget::onCurrentIndexChanged(int)
{
    refreshCities();
}

void CTeamCKHZLWidget::onWorkCurrentIndexChanged(int)
{
    refreshCities();
}

void CTeamCKHZLWidget::fillCities(QComboBox *province, QComboBox *city, const QString &stored)
{
    QList<ProvinceCityBean> cities = CCrmManager::instance()->cityList(province->currentData().toString());
    // Sorted by id, so the entry with the lowest id comes first and is the default; a stable sort
    // keeps equal ids in the manager's order.
    std::stable_sort(cities.begin(), cities.end(),
        [](const ProvinceCityBean &a, const ProvinceCityBean &b) { return a.id < b.id; });
    // Drops the cities of the previous province; the first item added to the empty box becomes
    // current.
    city->clear();
    for (const ProvinceCityBean &c : qAsConst(cities))
        city->addItem(c.name, c.code);
    if (m_edit) {
        // The stored region carries the city code between city':' and '}: a text ending in
        // city':'0101'} gives 0101. A code not found under the chosen province leaves the first
        // city selected.
        const int index = city->findData(
            CTools::textBetween(stored, 0, QStringLiteral("city':'"), QStringLiteral("'}")).trimmed());
        if (index >= 0)
            city->setCurrentIndex(index);
    }
}

void CTeamCKHZLWidget::refreshCities()
{
    fillCities(combo("comboBox_ZcProvince"), combo("comboBox_ZcCity"), m_customer.registerPro);
    fillCities(combo("comboBox_BgProvince"), combo("comboBox_BgCity"), m_customer.workPro);
}

void CTeamCKHZLWidget::showMember(qint64 id)
{
    // Cleared first, so an id of 0 or an unknown member does not leave the previous person's
    // details on show.
    edit("lineEdit_12")->clear();
    edit("lineEdit_11")->clear();
    TaskMemberBean member;
    if (id != 0 && CDepartmentManager::instance()->findTaskMember(m_taskId, id, member)) {
        edit("lineEdit_12")->setText(member.username);
        edit("lineEdit_11")->setText(member.departmentName);
    }
}

void CTeamCKHZLWidget::onAddMember(qint64 id)
{
    showMember(id);
}

// The order counts. m_edit comes before initData so that no first rows are added, and m_customer
// is set before the request, because the answer is matched by its id and applyRights needs its
// creator.
void CTeamCKHZLWidget::setCustomer(const TaskCustomerBean &customer)
{
    m_edit = true;
    initData(customer.taskId);
    m_customer = customer;
    CCrmManager::instance()->requestFindCustomerInfo(customer.taskId, customer.id);
    applyRights();
    // Starts at 1: the enterprise section stays open.
    for (int i = 1; i < int(m_sections.size()); ++i)
        setSectionCollapsed(i, true);
}

void CTeamCKHZLWidget::applyRights()
{
    TaskBo company;
    // Without the company's record nobody's rights are known: read only.
    if (!CTeamManager::instance()->teamById(company, m_taskId)) {
        setReadOnly();
        return;
    }
    const bool admin = company.isCurrentUserAdmin();
    const bool creator = CUserManager::instance()->isCurrentUser(m_customer.creatorId);
    if (!admin && !creator) {
        setReadOnly();
        return;
    }
    // An administrator may edit everything, while a creator who is no administrator may edit all
    // but section 7, our own contact.
    sectionBody(7)->setEnabled(admin);
}

// Disables the bodies but not the headers, so that collapsed sections can still be opened for
// reading. Rows that arrive later are disabled through their scroll area.
void CTeamCKHZLWidget::setReadOnly()
{
    // on_sendBtn_clicked checks this too, so no save starts even if the slot is called directly.
    m_readOnly = true;
    for (const Section &s : m_sections)
        s.body->setEnabled(false);
    m_send->hide();
    m_cancel->hide();
}
