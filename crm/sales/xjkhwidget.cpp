/*
 * Builds the customer dialog in code, as three tab pages above one button bar, and fills it from
 * answers that arrive as CXsglManager signals. setCustomer stores the ids and the mode, loads the
 * labels and sends the requests. The department and customer answers may then come in either
 * order, and whichever is later completes the form from m_customer, m_role and
 * m_membersByDepartment. Choices are found by item data, and choosing a department or a label
 * status refills the box beside it, so the left box of such a pair has to be set first.
 */
#include <crm/sales/xjkhwidget.h>

#include <core/formathelpers.h>
#include <crm/sales/bgjlwidget.h>
#include <crm/sales/ccjxxwidget.h>
#include <data/business/ccrmmanager.h>
#include <data/business/cxsglmanager.h>
#include <data/organisation/cteammanager.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/inputs/ccombobox.h>
#include <widgets/inputs/wholecharacters.h>

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Counted in UTF-16 units, as QString::size does, so an emoji made of a surrogate pair uses up two
// of the 500.
constexpr int kMessageLimit = 500;
// showForEdit appends this to the title of the responsible box when the customer already has a
// label record.
const QString kFollowedNote = QStringLiteral("（该客户已跟进，无法改变责任人）");

// The rules find their widgets by class name, by object name and by the dynamic properties box,
// boxTitle and caption. Renaming an object in buildForm or buildCustomerPage therefore silently
// drops its look.
const char kFormStyle[] = R"(
xjkhWidget { background: white; }
QWidget#widget { background: white; border-bottom: 1px solid #dbdbdb; }
QLabel#label { font: 12pt "微软雅黑"; color: #666666; }
QPushButton#btnClose { border-image: url(:/style/blue/index/index_header_close.png); background: transparent; }
QPushButton#btnClose:hover { border-image: url(:/style/blue/index/index_header_close_hover.png); }
QWidget#widget_5, QWidget#control_widget, QWidget#khxx_widget, QScrollArea, QScrollArea > QWidget > QWidget#khxxScroll { background: #f8f8f8; }
QWidget#widget_5 QPushButton { color: #999999; background: #f8f8f8; border: none; font: 14px "微软雅黑";
    min-width: 80px; min-height: 34px; }
QWidget#widget_5 QPushButton:checked, QWidget#widget_5 QPushButton:hover { color: #409cf2; border-bottom: 2px solid #4caff0; }
QWidget[box="true"] { background: white; border: 1px solid #ebecf0; }
QLabel[boxTitle="true"] { font: bold 14px "微软雅黑"; color: #333333; border: none; }
QLabel[caption="true"] { font: 14px "微软雅黑"; color: #666666; border: none; }
QLabel[required="true"] { font: 14px "微软雅黑"; color: #f56c6c; border: none; }
QLineEdit, QPlainTextEdit { border: 1px solid #dbdbdb; font: 14px "微软雅黑"; color: #666666; background: white; padding-left: 6px; }
QLineEdit:disabled, QPlainTextEdit:disabled { background: #f8f8fc; }
QLineEdit { min-height: 36px; max-height: 36px; }
QComboBox { border: 1px solid #dbdbdb; font: 14px "微软雅黑"; color: #666666; background: white;
    min-height: 36px; max-height: 36px; padding-left: 8px; }
QComboBox:disabled { background: #f8f8fc; }
QComboBox::drop-down { border: none; width: 30px; }
QComboBox::down-arrow { image: url(:/style/blue/signin/drop_down_icon_hover.png); }
QComboBox::down-arrow:disabled { image: none; }
QPushButton#cancelBtn { background: white; border: 1px solid #409cf2; color: #409cf2; font: 14px "微软雅黑"; border-radius: 3px; }
QPushButton#cancelBtn:hover { border-color: #73bbff; color: #73bbff; }
QPushButton#sendBtn { background: #409cf2; border: none; color: white; font: 14px "微软雅黑"; border-radius: 3px; }
QPushButton#sendBtn:hover { background: #73bbff; }
QPushButton#sendBtn:disabled, QPushButton#cancelBtn:disabled { background: #c9dff5; color: white; border: none; }
QScrollBar:vertical { width: 10px; background: transparent; }
QScrollBar::handle:vertical { background: #dcdfe6; border-radius: 5px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #c0c4cc; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
)";

// The label takes rich text, so the text is read as markup: a caption with "<" or "&" in it would
// have to be escaped by the caller.
QLabel *caption(QWidget *parent, const QString &text, bool required = false)
{
    auto *row = new QLabel(parent);
    row->setProperty("caption", true);
    row->setTextFormat(Qt::RichText); // the red mark of a required field
    row->setText(required ? QStringLiteral("<span style=\"color:#f56c6c\">*</span> ") + text : text);
    return row;
}

// A caption over its field.
QWidget *field(QWidget *parent, const QString &text, QWidget *input, bool required = false)
{
    // The block takes over the input, which lineEdit and choice create without a parent. Until it
    // has passed through here, nothing owns such an input.
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // An empty text still gets its caption label. That keeps the member and label content boxes
    // level with the captioned boxes to their left.
    layout->addWidget(caption(block, text, required));
    input->setParent(block);
    layout->addWidget(input);
    return block;
}

// The limit binds typing and pasting; setFieldText raises it when a stored value is longer.
QLineEdit *lineEdit(const char *name, int limit)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(limit);
    keepWholeCharacters(edit);
    return edit;
}

CComboBoxEx *choice(const char *name)
{
    auto *box = new CComboBoxEx;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A section box: icon, title and the body's grid.
QWidget *section(QWidget *parent, const char *name, const QString &icon, QLabel *title, QGridLayout *&grid)
{
    // The caller makes the title so that it can keep the pointer and change the text later, as
    // happens with m_responsibleTitle. The empty grid goes back through the reference parameter,
    // to be filled by the caller.
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The style sheet compares properties as text, so the bool true matches the selector
    // [box="true"].
    box->setProperty("box", true);
    box->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 15, 20, 20);
    layout->setSpacing(15);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *image = new QLabel(box);
    image->setFixedSize(16, 16);
    image->setStyleSheet(QStringLiteral("border:none;image:url(%1);").arg(icon));
    title->setParent(box);
    title->setProperty("boxTitle", true);
    head->addWidget(image);
    head->addWidget(title);
    head->addStretch();
    layout->addLayout(head);
    grid = new QGridLayout;
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(15);
    // Both columns get the same share of the width; a field across the whole box is added with a
    // column span of 2.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    return box;
}

// Compares as text, because the boxes hold ids as numbers and codes as strings: an item with the
// number 7 is found by 7 of another integer type or by "7". Invalid data turns into an empty text
// and so matches a placeholder, while the id 0 turns into "0" and does not. With duplicates the
// first item wins; no match gives -1.
int indexOfData(const QComboBox *box, const QVariant &data)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toString() == data.toString())
            return i;
    }
    return -1;
}

// When the value is not in the list, the present choice stays as it is. A change of index emits
// currentTextChanged, and the refilling of m_member and m_labelContent relies on that.
void selectData(QComboBox *box, const QVariant &data)
{
    const int index = indexOfData(box, data);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

// initForm connects and fills the widgets that buildForm creates, so the order is fixed. No
// customer or department is asked for until setCustomer is called.
xjkhWidget::xjkhWidget(QWidget *parent)
    : CUserDialog(parent)
{
    buildForm();
    initForm();
}

void xjkhWidget::buildForm()
{
    setObjectName(QStringLiteral("xjkhWidget"));
    setWindowTitle(QStringLiteral("xjkhWidget"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(607, 656);
    setStyleSheet(QString::fromUtf8(kFormStyle));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(38);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 15, 0);
    m_title = new QLabel(QStringLiteral("新建客户"), bar);
    m_title->setObjectName(QStringLiteral("label"));
    auto *close = new QPushButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setFixedSize(16, 16);
    close->setCursor(Qt::PointingHandCursor);
    barLayout->addWidget(m_title);
    barLayout->addStretch();
    barLayout->addWidget(close);
    outer->addWidget(bar);
    connect(close, &QPushButton::clicked, this, &xjkhWidget::on_btnClose_clicked);

    m_tabBar = new QWidget(this);
    m_tabBar->setObjectName(QStringLiteral("widget_5"));
    m_tabBar->setAttribute(Qt::WA_StyledBackground);
    auto *tabLayout = new QHBoxLayout(m_tabBar);
    tabLayout->setContentsMargins(20, 0, 20, 0);
    tabLayout->setSpacing(10);
    const char *tabNames[] = {"khButton", "cjxxButton", "jlButton"};
    const QStringList tabTitles {
        QStringLiteral("客户信息"), QStringLiteral("成交信息"), QStringLiteral("变更记录")};
    // The key in m_tabs is also the page's index in m_stack: 0 customer, 1 deal, 2 change records.
    // Pages are added below in that same order, and showTab depends on the two staying in step.
    for (int i = 0; i < 3; ++i) {
        auto *tab = new QPushButton(tabTitles.at(i), m_tabBar);
        tab->setObjectName(QString::fromLatin1(tabNames[i]));
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tabLayout->addWidget(tab);
        m_tabs.insert(i, tab);
    }
    tabLayout->addStretch();
    m_tabs.value(0)->setChecked(true);
    connect(m_tabs.value(0), &QPushButton::clicked, this, &xjkhWidget::on_khButton_clicked);
    connect(m_tabs.value(1), &QPushButton::clicked, this, &xjkhWidget::on_cjxxButton_clicked);
    connect(m_tabs.value(2), &QPushButton::clicked, this, &xjkhWidget::on_jlButton_clicked);
    outer->addWidget(m_tabBar);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *customerScroll = new QScrollArea;
    customerScroll->setObjectName(QStringLiteral("khxxpage"));
    customerScroll->setFrameShape(QFrame::NoFrame);
    customerScroll->setWidgetResizable(true);
    // buildCustomerPage returns the page with its layout already set and filled. A layout added
    // only after setWidget would leave the page invisible in the scroll area.
    customerScroll->setWidget(buildCustomerPage());
    m_stack->addWidget(customerScroll);
    auto *dealPage = new QWidget;
    dealPage->setObjectName(QStringLiteral("cjxxpage"));
    auto *dealLayout = new QVBoxLayout(dealPage);
    dealLayout->setContentsMargins(20, 20, 20, 20);
    m_deal = new CCjxxWidget(dealPage);
    m_deal->setObjectName(QStringLiteral("widget_cjxx"));
    dealLayout->addWidget(m_deal);
    m_stack->addWidget(dealPage);
    auto *recordScroll = new QScrollArea;
    recordScroll->setObjectName(QStringLiteral("bgjlpage"));
    recordScroll->setFrameShape(QFrame::NoFrame);
    recordScroll->setWidgetResizable(true);
    m_records = new bgjlWidget;
    m_records->setObjectName(QStringLiteral("widget_jl"));
    recordScroll->setWidget(m_records);
    m_stack->addWidget(recordScroll);
    // With a stretch of 1 the pages take whatever height the bars leave in the fixed window, and
    // they grow when applyMode hides the tab bar or the button bar.
    outer->addWidget(m_stack, 1);

    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("control_widget"));
    m_buttonBar->setAttribute(Qt::WA_StyledBackground);
    m_buttonBar->setMinimumHeight(40);
    auto *buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 30, 0, 40);
    buttons->setSpacing(15);
    m_cancel = new QPushButton(QStringLiteral("取消"), m_buttonBar);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_send = new QPushButton(QStringLiteral("保存"), m_buttonBar);
    m_send->setObjectName(QStringLiteral("sendBtn"));
    for (QPushButton *button : {m_cancel, m_send}) {
        button->setFixedSize(90, 34);
        button->setCursor(Qt::PointingHandCursor);
    }
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    buttons->addStretch();
    outer->addWidget(m_buttonBar);
    connect(m_cancel, &QPushButton::clicked, this, &xjkhWidget::on_cancelBtn_clicked);
    connect(m_send, &QPushButton::clicked, this, &xjkhWidget::on_sendBtn_clicked);
}

// Everything the user can fill in sits under m_customerBox, so disabling that one widget makes the
// whole page read-only. The button bar is outside it and stays usable.
QWidget *xjkhWidget::buildCustomerPage()
{
    m_customerBox = new QWidget;
    m_customerBox->setObjectName(QStringLiteral("khxx_widget"));
    m_customerBox->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(m_customerBox);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);

    // Each call of section points this at the grid of the new box, so the fields of one box must
    // be added before the next box is made.
    QGridLayout *grid = nullptr;
    QWidget *basic = section(m_customerBox, "widget_jbxx",
        QStringLiteral(":/style/blue/team/massage_icon.png"), new QLabel(QStringLiteral("基本信息")), grid);
    m_name = lineEdit("lineEdit_name", 20);
    // The longest landline the check takes ("0755-12345678") must fit.
    m_phone = lineEdit("lineEdit_phone", 13);
    m_phone2 = lineEdit("lineEdit_phone_2", 15);
    m_weixin = lineEdit("lineEdit_weixin", 30);
    m_email = lineEdit("lineEdit_email", 30);
    m_province = choice("comboBox_szs");
    m_province->setFixedWidth(248);
    m_address = lineEdit("lineEdit_addr", 50);
    m_channel = lineEdit("lineEdit_channel", 50);
    m_time = lineEdit("lineEdit_time", 40);
    m_message = new QPlainTextEdit;
    m_message->setObjectName(QStringLiteral("textEdit"));
    m_message->setMinimumHeight(100);
    grid->addWidget(field(basic, QStringLiteral("客户名称："), m_name, true), 0, 0);
    grid->addWidget(field(basic, QStringLiteral("电话1："), m_phone), 1, 0);
    grid->addWidget(field(basic, QStringLiteral("电话2："), m_phone2), 1, 1);
    grid->addWidget(field(basic, QStringLiteral("微信："), m_weixin), 2, 0);
    grid->addWidget(field(basic, QStringLiteral("邮箱："), m_email), 2, 1);
    grid->addWidget(field(basic, QStringLiteral("区域（省/直辖市）："), m_province), 3, 0, 1, 2);
    grid->addWidget(field(basic, QStringLiteral("详细地址："), m_address), 4, 0, 1, 2);
    grid->addWidget(field(basic, QStringLiteral("渠道来源："), m_channel, true), 5, 0);
    grid->addWidget(field(basic, QStringLiteral("留言时间："), m_time), 5, 1);
    grid->addWidget(field(basic, QStringLiteral("留言内容："), m_message), 6, 0, 1, 2);
    column->addWidget(basic);

    // Kept in a member because fillForm rewrites it for a pool customer and showForEdit adds a
    // note to it.
    m_responsibleTitle = new QLabel(QStringLiteral("责任人信息"));
    m_responsibleTitle->setObjectName(QStringLiteral("label_37"));
    m_responsibleBox = section(m_customerBox, "widget_zrr", QStringLiteral(":/style/blue/team/zrr_icon.png"),
        m_responsibleTitle, grid);
    m_responsibleBox->setFixedHeight(150);
    m_department = choice("comboBox_bm");
    m_member = choice("comboBox_cy");
    QWidget *departmentField = field(m_responsibleBox, QStringLiteral("责任人："), m_department, true);
    // The field block was built with its caption as first direct child, ahead of the combo box, so
    // this search returns the caption. fillForm needs it to change the wording for a pool
    // customer.
    m_responsibleCaption = departmentField->findChild<QLabel *>();
    m_responsibleCaption->setObjectName(QStringLiteral("label_38"));
    grid->addWidget(departmentField, 0, 0);
    grid->addWidget(field(m_responsibleBox, QString(), m_member), 0, 1);
    column->addWidget(m_responsibleBox);

    m_followBox = section(m_customerBox, "widget_gjjl", QStringLiteral(":/style/blue/team/genj_icon.png"),
        new QLabel(QStringLiteral("跟进记录")), grid);
    m_labelStatus = choice("comboBox_zt");
    m_labelContent = choice("comboBox_nr");
    m_followText = new QPlainTextEdit;
    m_followText->setObjectName(QStringLiteral("textEdit_2"));
    m_followText->setFixedHeight(75);
    grid->addWidget(field(m_followBox, QStringLiteral("客户标签："), m_labelStatus, true), 0, 0);
    grid->addWidget(field(m_followBox, QString(), m_labelContent), 0, 1);
    grid->addWidget(field(m_followBox, QStringLiteral("跟进内容："), m_followText), 1, 0, 1, 2);
    column->addWidget(m_followBox);
    column->addStretch();
    return m_customerBox;
}

// The combo boxes are connected before they get their first item, and the placeholders at the end
// of this method depend on that.
void xjkhWidget::initForm()
{
    m_stack->setCurrentIndex(0);
    // The deal tab stays hidden unless setCustomer is called with list kind 2.
    m_tabs.value(1)->hide();
    connect(m_message, &QPlainTextEdit::textChanged, this, &xjkhWidget::onTextChanged);
    connect(
        m_department, &QComboBox::currentTextChanged, this, &xjkhWidget::on_comboBox_bm_currentTextChanged);
    connect(
        m_labelStatus, &QComboBox::currentTextChanged, this, &xjkhWidget::on_comboBox_zt_currentTextChanged);
    // The manager is a shared instance, so its signals may also answer requests made elsewhere.
    // That is why onResponseDepartment and onResponseCustomerInfo compare the ids before they
    // touch the form.
    CXsglManager *sales = CXsglManager::instance();
    connect(sales, &CXsglManager::signal_departments, this, &xjkhWidget::onResponseDepartment);
    connect(sales, &CXsglManager::signal_customerInfo, this, &xjkhWidget::onResponseCustomerInfo);
    connect(sales, &CXsglManager::signal_errorRequest, this, &xjkhWidget::onResponseError);
    connect(sales, &CXsglManager::signal_creatCustomer, this, &xjkhWidget::onResponseCreateSuccess);
    connect(sales, &CXsglManager::signal_updateCustomer, this, &xjkhWidget::onResponseEditSuccess);
    connect(sales, &CXsglManager::signal_approvalCustomer, this, &xjkhWidget::onApproved);
    connect(sales, &CXsglManager::signal_approvalCustomerFailed, this, &xjkhWidget::onApprovalRefused);

    // Lets the user type digits and hyphens only. It does not act on setText, so fillForm can
    // still put "****" into these fields.
    auto *phones = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[\\d-]+$")), this);
    m_phone->setValidator(phones);
    m_phone2->setValidator(phones);

    // The list is sorted by id as a local copy, so the order held by the manager is not changed.
    QList<ProvinceCityBean> provinces = CCrmManager::instance()->provinceCities();
    std::sort(provinces.begin(), provinces.end(),
        [](const ProvinceCityBean &a, const ProvinceCityBean &b) { return a.id < b.id; });
    m_province->addItem(QStringLiteral("请选择区域"), QString());
    for (const ProvinceCityBean &province : qAsConst(provinces)) {
        // Entries whose parent code is "0" are the top level of the region tree; the ones below
        // them are left out of this box.
        if (province.parentCode == QLatin1String("0"))
            m_province->addItem(province.name, province.code);
    }
    // The first item of an empty combo box becomes current and emits currentTextChanged. The
    // connected slot then gives m_member its own placeholder, and the next line does the same for
    // m_labelContent.
    m_department->addItem(QStringLiteral("请选择部门"), QVariant());
    m_labelStatus->addItem(QStringLiteral("请选择标签状态"), QVariant());
}

// Gives a null pointer for an index that has no tab.
QPushButton *xjkhWidget::tabButton(int index) const
{
    return m_tabs.value(index);
}

int xjkhWidget::currentTab() const
{
    return m_stack->currentIndex();
}

// The tab buttons are not an exclusive group, so this method keeps exactly one checked. setChecked
// does not emit clicked, so the tab slots are not called back. The index must be 0 to 2: any other
// would uncheck every tab and leave the page where it was.
void xjkhWidget::showTab(int index)
{
    for (auto it = m_tabs.constBegin(); it != m_tabs.constEnd(); ++it)
        it.value()->setChecked(it.key() == index);
    m_stack->setCurrentIndex(index);
}

// A checkable button has already toggled when clicked arrives. Clicking the tab that is open thus
// comes in with checked false, and the button is checked again so that the open page keeps its
// mark. The other two tab slots work the same way.
void xjkhWidget::on_khButton_clicked(bool checked)
{
    if (checked)
        showTab(0);
    else
        m_tabs.value(0)->setChecked(true);
}

void xjkhWidget::on_cjxxButton_clicked(bool checked)
{
    if (checked)
        showTab(1);
    else
        m_tabs.value(1)->setChecked(true);
}

void xjkhWidget::on_jlButton_clicked(bool checked)
{
    if (checked)
        showTab(2);
    else
        m_tabs.value(2)->setChecked(true);
}

void xjkhWidget::on_btnClose_clicked()
{
    close();
}

// The ids, mode and list kind are stored before anything is requested, because the answers are
// compared with them and the methods called here read them. Labels are loaded before applyMode
// asks for the customer, so that fillForm finds the items it has to select.
void xjkhWidget::setCustomer(bool companyAdmin, qint64 companyId, qint64 customerId, int mode, int listKind)
{
    m_companyAdmin = companyAdmin;
    m_companyId = companyId;
    m_customerId = customerId;
    m_mode = mode;
    m_listKind = listKind;
    if (mode != New)
        loadChangeLog();
    CXsglManager::instance()->requestListDepartment(companyId, 1);
    loadLabels();
    applyMode();
    if (listKind == 2) {
        m_tabs.value(1)->show();
        m_deal->setCustomerId(customerId);
    }
}

void xjkhWidget::loadChangeLog()
{
    // This is the same test by which fillForm decides whether to mask the contacts: a user who
    // sees "****" there cannot open the change records either.
    if (m_listKind != -1 || m_companyAdmin) {
        m_records->setCustomerId(m_customerId);
        CXsglManager::instance()->requestListSaleProcess(m_customerId);
    } else {
        m_tabs.value(2)->setEnabled(false);
    }
}

void xjkhWidget::loadLabels()
{
    m_labels = CXsglManager::instance()->customerLabels();
    // The first "新客户" is the state of a customer nobody followed up yet;
    // it is not a choice.
    bool dropped = false;
    for (DictionaryGroupBean &parent : m_labels) {
        // Once one entry has been removed, dropped ends this loop and keeps the loops of the later
        // groups from starting, so the index is not used after the removal.
        for (int i = 0; i < parent.subDictionaryList.size() && !dropped; ++i) {
            if (parent.subDictionaryList.at(i).name == QStringLiteral("新客户")) {
                parent.subDictionaryList.removeAt(i);
                dropped = true;
            }
        }
    }
    // With signals on, clear and the first addItem would each refill m_labelContent from a
    // half-built list. The slot is called once by hand instead, after the last item is in.
    m_labelStatus->blockSignals(true);
    m_labelStatus->clear();
    m_labelStatus->addItem(QStringLiteral("请选择标签"), QString());
    for (const DictionaryGroupBean &parent : qAsConst(m_labels))
        m_labelStatus->addItem(parent.dictionaryBean.name, parent.dictionaryBean.code);
    m_labelStatus->blockSignals(false);
    on_comboBox_zt_currentTextChanged(m_labelStatus->currentText());
}

void xjkhWidget::applyMode()
{
    // A new customer has no record to request, so this branch only prepares the empty form: no
    // tabs, no follow-up box, and today's date as the message time.
    if (m_mode == New) {
        m_tabBar->hide();
        m_followBox->hide();
        showTab(0);
        m_time->setText(serviceToday().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    CXsglManager::instance()->requestGetCustomerInfo(m_companyId, m_customerId, m_listKind);
    if (m_mode == View || m_mode == PoolView) {
        m_customerBox->setEnabled(false);
        m_title->setText(QStringLiteral("查看信息"));
        // While viewing, the buttons appear only for a company administrator on list kind 3, where
        // the two buttons are relabelled below to reject and approve.
        m_buttonBar->setVisible(m_listKind == 3 && m_companyAdmin);
    }
    if (m_listKind == 0) {
        m_responsibleBox->hide();
        m_followBox->hide();
    }
    if (m_listKind == 3) {
        m_cancel->setText(QStringLiteral("驳回"));
        m_send->setText(QStringLiteral("通过"));
    }
}

// The steps build on each other: the role decides which departments are offered, and a person can
// be selected only once they are in the boxes. If the customer's answer came first, its fillForm
// found no departments to select, and selectResponsible makes up for that here.
void xjkhWidget::onResponseDepartment(qlonglong companyId)
{
    if (companyId != m_companyId)
        return;
    if (m_mode == Edit)
        fillForEdit(m_customer);
    determineRole();
    fillDepartments();
    // A company manager who creates a customer (id 0) is left on the placeholder and has to
    // choose. A department head or member gets a preselection for a new customer too.
    if (m_role == DepartmentManager || m_role == DepartmentMember
        || (m_role == CompanyManager && m_customerId != 0))
        selectResponsible();
}

// The company's manager is settled first, without looking at departments. Otherwise the first
// department that has the user as its head or among its people decides, the head being tested
// before the people. When none matches, m_role keeps its value, NoRole on a fresh form, and
// fillDepartments then offers no department.
void xjkhWidget::determineRole()
{
    if (!CTeamManager::instance()->teamById(m_company, m_companyId)) {
        CTools::showTip(QStringLiteral("找不到该公司！"));
        return;
    }
    if (m_company.isCurrentUserManager()) {
        m_role = CompanyManager;
        return;
    }
    const qint64 me = CUserManager::instance()->currentUserId();
    for (const SaleDepartmentBean &department : CXsglManager::instance()->departments(m_companyId)) {
        const PersonBean head = department.memberPerson();
        // Without the test of me against 0, a user id of 0 would match a department whose head has
        // the id 0.
        if (head.id == me && me != 0) {
            m_userDepartment = department;
            m_userMember = head;
            m_role = DepartmentManager;
            return;
        }
        PersonBean found;
        if (department.findPerson(me, found)) {
            m_userDepartment = department;
            m_userMember = found;
            m_role = DepartmentMember;
            return;
        }
    }
}

void xjkhWidget::fillDepartments()
{
    // A later answer replaces the choice instead of adding to it.
    const QVariant chosen = m_department->currentData();
    // The list and the member map are rebuilt together, so the slot must not run in between. It is
    // called once at the end, when both agree.
    m_department->blockSignals(true);
    // Item 0 is the placeholder and stays. With three departments the count is 4, and item 1 is
    // removed three times.
    while (m_department->count() > 1)
        m_department->removeItem(1);
    m_membersByDepartment.clear();
    if (m_role == DepartmentManager || m_role == DepartmentMember) {
        m_department->addItem(m_userDepartment.departmentName, m_userDepartment.departmentId);
        // A department head may pick from all people listed in the department, while a member gets
        // a list with just themselves.
        m_membersByDepartment.insert(m_userDepartment.departmentId,
            m_role == DepartmentManager ? m_userDepartment.personList : QList<PersonBean> {m_userMember});
    } else if (m_role == CompanyManager) {
        for (const SaleDepartmentBean &department : CXsglManager::instance()->departments(m_companyId)) {
            m_department->addItem(department.departmentName, department.departmentId);
            m_membersByDepartment.insert(department.departmentId, department.personList);
        }
    }
    // The placeholder carries an invalid QVariant, so there is nothing to restore when no
    // department was chosen. If the chosen one is no longer offered, the box is left on the
    // placeholder.
    if (chosen.isValid())
        selectData(m_department, chosen);
    m_department->blockSignals(false);
    on_comboBox_bm_currentTextChanged(m_department->currentText());
}

// An existing customer brings its own department and member; for a new one the user's own are
// taken. Members are matched by spareVal, because on_comboBox_bm_currentTextChanged stores that as
// item data and not the person's id.
void xjkhWidget::selectResponsible()
{
    QVariant department = m_customer.departmentId;
    QVariant member = m_customer.memeberId;
    if (m_customerId == 0) {
        department = m_userDepartment.departmentId;
        member = m_userMember.spareVal.toLongLong();
    }
    // The department goes first: changing it refills m_member, which would discard a member
    // selected earlier.
    selectData(m_department, department);
    selectData(m_member, member);
}

void xjkhWidget::on_comboBox_bm_currentTextChanged(const QString &text)
{
    m_member->clear();
    // The placeholder is recognised by its wording, so each placeholder of the department box must
    // contain "请选择". For a real department no placeholder is added, and its first person becomes
    // the choice at once.
    if (text.contains(QStringLiteral("请选择")))
        m_member->addItem(QStringLiteral("请选择部门成员"), QVariant());
    const qint64 departmentId = m_department->currentData().toLongLong();
    for (const PersonBean &person : m_membersByDepartment.value(departmentId))
        m_member->addItem(person.displayName(), person.spareVal.toLongLong());
}

void xjkhWidget::on_comboBox_zt_currentTextChanged(const QString &text)
{
    m_labelContent->clear();
    if (text.contains(QStringLiteral("请选择")))
        m_labelContent->addItem(QStringLiteral("请选择标签内容"), QString());
    const QString code = m_labelStatus->currentData().toString();
    for (const DictionaryGroupBean &parent : qAsConst(m_labels)) {
        // The placeholder has an empty code; the second test keeps it from matching a group whose
        // own code is empty.
        if (parent.dictionaryBean.code != code || code.isEmpty())
            continue;
        for (const DictionaryBean &sub : parent.subDictionaryList)
            m_labelContent->addItem(sub.name, sub.code);
    }
}

// Cuts where the text was inserted rather than at the end. Pasting 5 units at position 100 into
// 498 gives 503, a surplus of 3 and a cursor at 105: units 102 to 105 go, and the first two pasted
// ones stay along with all the older text.
void xjkhWidget::onTextChanged()
{
    const QString text = m_message->toPlainText();
    if (text.size() <= kMessageLimit)
        return;
    const int surplus = text.size() - kMessageLimit;
    QTextCursor cursor = m_message->textCursor();
    const int end = cursor.position();
    // The run just typed or pasted goes, from the start of a character it
    // would halve, so no half of an emoji stays behind.
    const int begin = wholeCharacterBoundary(text, qMax(0, end - surplus));
    QString shortened = text;
    shortened.remove(begin, end - begin);
    // The run before the cursor can be shorter than the surplus. With the cursor at 1 and a
    // surplus of 3 only one unit has gone so far, and the rest is taken from the end.
    if (shortened.size() > kMessageLimit)
        shortened = wholeCharactersLeft(shortened, kMessageLimit);
    m_message->blockSignals(true);
    m_message->setPlainText(shortened);
    m_message->blockSignals(false);
    // setPlainText moves the cursor to the start, so it is put back to the place of the cut and
    // the user can go on typing there.
    cursor = m_message->textCursor();
    cursor.setPosition(qMin(begin, shortened.size()));
    m_message->setTextCursor(cursor);
}

void xjkhWidget::onResponseCustomerInfo(qlonglong companyId, qlonglong customerId)
{
    if (companyId != m_companyId || customerId != m_customerId)
        return;
    // Read into a local first, so that a failed lookup leaves m_customer as it was.
    SaleCustomerBean customer;
    if (!CXsglManager::instance()->customerInfo(customerId, customer))
        return;
    // Stored in every mode, because onResponseDepartment fills the form from it when the
    // departments arrive later.
    m_customer = customer;
    if (m_mode == View || m_mode == PoolView) {
        fillForm(m_customer);
        if (m_listKind == 2)
            m_deal->setCustomerInfo(m_customer);
    } else if (m_mode == Edit) {
        fillForEdit(m_customer);
    }
}

// Runs on the customer's answer and on the departments' answer, and returns early while something
// it needs is still missing. Editing is allowed to the company's manager, to the person
// responsible for the customer and to the head of the customer's department; the departments
// matter for the last of these only.
void xjkhWidget::fillForEdit(const SaleCustomerBean &customer)
{
    if (customer.id == 0)
        return; // the customer's answer fills the form
    m_buttonBar->show();
    if (!CTeamManager::instance()->teamById(m_company, m_companyId)) {
        CTools::showTip(QStringLiteral("找不到该公司！"));
        return;
    }
    const qint64 me = CUserManager::instance()->currentUserId();
    bool mayEdit = m_company.isCurrentUserManager() || (me != 0 && me == customer.personId);
    if (!mayEdit) {
        const QList<SaleDepartmentBean> departments = CXsglManager::instance()->departments(m_companyId);
        if (departments.isEmpty())
            return; // the departments' answer fills the form again
        for (const SaleDepartmentBean &department : departments) {
            // Only the customer's own department counts. Heading another department gives no right
            // to edit, so the search ends at this one.
            if (department.departmentId == customer.departmentId) {
                mayEdit = department.memberPerson().id == me && me != 0;
                break;
            }
        }
    }
    if (mayEdit) {
        m_readOnly = false;
        showForEdit(customer);
        return;
    }
    // Shown, not editable: nothing to save.
    m_readOnly = true;
    fillForm(customer);
    m_customerBox->setEnabled(false);
    m_title->setText(QStringLiteral("查看信息"));
    m_send->hide();
}

// Undoes the read-only state that fillForEdit may have set before, then fills the form.
void xjkhWidget::showForEdit(const SaleCustomerBean &customer)
{
    m_title->setText(QStringLiteral("编辑客户"));
    m_customerBox->setEnabled(true);
    m_send->show();
    fillForm(customer);
    // A label record means the customer has been followed up, and the responsible person is then
    // locked. fillForm has just reset the title, so the note is added once even when this method
    // runs again.
    if (customer.labelRecordId != 0) {
        if (m_responsibleTitle->text().contains(QStringLiteral("责任人")))
            m_responsibleTitle->setText(m_responsibleTitle->text() + kFollowedNote);
        m_responsibleBox->setEnabled(false);
    } else {
        m_responsibleBox->setEnabled(true);
    }
    m_send->setText(QStringLiteral("保存"));
}

// QLineEdit::setText cuts the text to maxLength, hence the raise beforehand. A stored name of 26
// units lifts the limit of m_name from 20 to 26, and a shorter value set later does not lower it
// again.
void xjkhWidget::setFieldText(QLineEdit *edit, const QString &text)
{
    if (text.size() > edit->maxLength())
        edit->setMaxLength(text.size());
    edit->setText(text);
}

void xjkhWidget::fillForm(const SaleCustomerBean &customer)
{
    setFieldText(m_name, customer.name);
    const bool contacts = m_listKind != -1 || m_companyAdmin;
    const QString mask = QStringLiteral("****");
    setFieldText(m_phone, contacts ? customer.phone : mask);
    setFieldText(m_phone2, contacts ? customer.otherPhone : mask);
    setFieldText(m_weixin, contacts ? customer.weChat : mask);
    setFieldText(m_email, contacts ? customer.email : mask);
    setFieldText(m_address, customer.address);
    setFieldText(m_channel, customer.channel);
    setFieldText(m_time, customer.leavingDate);
    // Signals are off so that onTextChanged does not cut a stored message longer than
    // kMessageLimit.
    m_message->blockSignals(true);
    m_message->setPlainText(customer.leavingMes);
    m_message->blockSignals(false);
    const bool pool = m_mode == PoolView;
    // Both texts are set anew on each fill, which also removes a note that showForEdit appended
    // earlier.
    m_responsibleTitle->setText(pool ? QStringLiteral("扔公盘人信息") : QStringLiteral("责任人信息"));
    m_responsibleCaption->setTextFormat(Qt::RichText);
    m_responsibleCaption->setText(QStringLiteral("<span style=\"color:#f56c6c\">*</span> ")
        + (pool ? QStringLiteral("扔公盘人：") : QStringLiteral("责任人：")));
    // The region is looked up by its name, not by the code kept as item data. A name that is not
    // in the list leaves the present choice.
    const int province = m_province->findText(customer.provinceName);
    if (province >= 0)
        m_province->setCurrentIndex(province);
    // In both pairs the left box comes first, since its change refills the right one. While the
    // departments are still on their way, the first two calls find nothing and change nothing.
    selectData(m_department, customer.departmentId);
    selectData(m_member, customer.memeberId);
    selectData(m_labelStatus, customer.labelParentCode);
    selectData(m_labelContent, customer.labelSubCode);
    m_followText->setPlainText(customer.labelContent);
}
