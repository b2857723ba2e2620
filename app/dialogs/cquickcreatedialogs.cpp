/*
 * Builds the add-friend and new-group dialogs and turns their input into service requests. Adding
 * a friend runs over two stacked pages: a checked number is posted, the web service's signal
 * brings the answer, and that answer either sets a tip on the first page or fills the second, from
 * which the request to the person is sent. m_searching links a search to its answer, and m_foundId
 * carries the person from the answer to the apply step. The group dialog has one page and posts a
 * task. Neither dialog waits for the result of its final request before it closes.
 */
#include "cquickcreatedialogs.h"

#include "dialogframe.h"

#include <app/logcategories.h>
#include <core/cwebservice.h>
#include <core/methodtype.h>
#include <core/responsecheck.h>
#include <core/serviceurls.h>
#include <data/cteammanager.h>
#include <data/cusermanager.h>
#include <data/datarequest.h>
#include <widgets/ctools.h>

#include <QButtonGroup>
#include <QDate>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Installs the dialog's top-level layout and returns the padded inner one for the caller to fill.
// Call it once per dialog, as a QWidget that already has a layout does not take a second. The
// outer margins are zero so that the header band reaches the edges.
QVBoxLayout *dialogLayout(QDialog *dialog, const QString &title)
{
    const dialogframe::Header header = dialogframe::makeHeader(dialog, title, 42,
        QStringLiteral(":/style/blue/index/index_header_close.png"),
        QStringLiteral(":/style/blue/index/index_header_close_hover.png"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header.band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(30, 24, 30, 30);
    body->setSpacing(16);
    // The stretch of 1 gives the body the height the band leaves over; from here the outer layout
    // owns it.
    layout->addLayout(body, 1);
    return body;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, bool primary)
{
    auto *push = new QPushButton(text, parent);
    push->setObjectName(name);
    push->setMinimumSize(90, 34);
    push->setCursor(Qt::PointingHandCursor);
    push->setStyleSheet(primary ? dialogframe::primaryButtonStyle() : dialogframe::secondaryButtonStyle());
    return push;
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(38);
    edit->setStyleSheet(dialogframe::lineEditStyle());
    return edit;
}

// The equal stretches at both ends keep the pair centred. The row has no parent yet, so the caller
// must add it to a layout, which then owns it.
QHBoxLayout *buttonRow(QPushButton *cancel, QPushButton *ok)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok);
    row->addStretch();
    return row;
}

// "addTaskByTemplate" without a template: a project or a discussion group.
void postNewTask(const QVariantMap &summaryBean)
{
    // The description of the task travels nested under "summaryBean", while the template id goes
    // with the token among the headers.
    QVariantMap headers = datarequest::tokenHeaders();
    headers.insert(QStringLiteral("templateId"), QString());
    datarequest::post(MethodType_CreateProject, 0, g_url_taskService_addTaskByTemplate, headers,
        QVariantMap {{QStringLiteral("summaryBean"), summaryBean}});
}

QString myId()
{
    return QString::number(CUserManager::instance()->currentUserId());
}

} // namespace

// Accepts eleven ASCII digits starting with 1, blanks around them ignored: "12345678901" passes,
// "1234567890" fails on length and "22345678901" on its first digit. Callers must trim the text
// themselves before sending it, since only a local copy is trimmed here.
bool isMobileNumber(const QString &text)
{
    const QString number = text.trimmed();
    // The length test has to come first: it keeps at(0) from being reached on an empty string.
    if (number.size() != 11 || number.at(0) != QLatin1Char('1'))
        return false;
    // An explicit range rather than QChar::isDigit(), which would also let digits of other scripts
    // through, such as full-width ones.
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// ------------------------------------------------------------- add friend

CAddFriendWidget::CAddFriendWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("CAddFriendWidget"));
    dialogframe::makeModalFrameless(this);
    resize(600, 302);
    QVBoxLayout *body = dialogLayout(this, QStringLiteral("添加好友"));
    // The pages are created as children of m_pages but only become pages with the addWidget calls
    // further down.
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    body->addWidget(m_pages, 1);

    auto *search = new QWidget(m_pages);
    search->setObjectName(QStringLiteral("pageSearch"));
    m_number = lineEdit(search, QStringLiteral("searchNumLineEdit"), QStringLiteral("请输入好友手机号码"));
    m_number->setMaxLength(11);
    QPushButton *find = button(search, QStringLiteral("btnSearch"), QStringLiteral("查找"), true);
    m_tip = new QLabel(search);
    m_tip->setObjectName(QStringLiteral("labelTipMsg"));
    m_tip->setStyleSheet(QStringLiteral("color: red; font: 14px \"微软雅黑\";"));
    auto *linkCaption = new QLabel(QStringLiteral("邀请链接：（可直接发送此链接邀请对方）"), search);
    linkCaption->setObjectName(QStringLiteral("label_6"));
    // The invitation text is read once, when the dialog is built. Read-only still lets the user
    // select and copy it.
    auto *link = new QLineEdit(CUserManager::instance()->inviteFriendCode(), search);
    link->setObjectName(QStringLiteral("lineEditLink"));
    link->setReadOnly(true);
    link->setStyleSheet(dialogframe::lineEditStyle());
    link->setMinimumHeight(34);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_number, 1);
    searchRow->addWidget(find);
    auto *searchLayout = new QVBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(m_tip);
    searchLayout->addWidget(linkCaption);
    searchLayout->addWidget(link);
    searchLayout->addStretch();

    auto *found = new QWidget(m_pages);
    found->setObjectName(QStringLiteral("page"));
    m_name = new QLabel(found);
    m_name->setObjectName(QStringLiteral("labelName"));
    m_name->setStyleSheet(QStringLiteral("font: 16px \"微软雅黑\"; color: #333333;"));
    m_message = lineEdit(found, QStringLiteral("textEdit"), QStringLiteral("我是...."));
    m_apply = button(found, QStringLiteral("applyBtn"), QStringLiteral("加为好友"), true);
    QPushButton *again
        = button(found, QStringLiteral("btnContinueSearch_3"), QStringLiteral("继续查找"), false);
    auto *foundLayout = new QVBoxLayout(found);
    foundLayout->setContentsMargins(0, 0, 0, 0);
    foundLayout->addWidget(m_name);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("附言："), m_message);
    foundLayout->addLayout(form);
    foundLayout->addStretch();
    foundLayout->addLayout(buttonRow(again, m_apply));
    // The order of these two calls fixes the page numbers used elsewhere: 0 is the search, 1 the
    // person found.
    m_pages->addWidget(search);
    m_pages->addWidget(found);

    connect(find, &QPushButton::clicked, this, &CAddFriendWidget::onSearchBtnClicked);
    connect(m_number, &QLineEdit::returnPressed, this, &CAddFriendWidget::onSearchBtnClicked);
    connect(again, &QPushButton::clicked, this, [this] {
        m_number->clear();
        m_tip->clear();
        m_pages->setCurrentIndex(0);
    });
    // The button follows the note, so no request goes out without one. Its state before the first
    // change does not matter, because page 1 is shown only after onResponseSearchFriend has
    // written a non-empty note.
    connect(m_message, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_apply->setEnabled(!text.isEmpty()); });
    connect(m_apply, &QPushButton::clicked, this, &CAddFriendWidget::onApplyBtnClicked);
    // The service object is shared and its signal reaches every connected dialog, which is why the
    // slot checks m_searching before it uses a reply.
    connect(CWebService::instance(), &CWebService::signal_response_searchfriend, this,
        &CAddFriendWidget::onResponseSearchFriend);
    m_number->setFocus();
}

QString CAddFriendWidget::tipText() const
{
    return m_tip->text();
}

int CAddFriendWidget::currentPage() const
{
    return m_pages->currentIndex();
}

void CAddFriendWidget::onSearchBtnClicked()
{
    // The tip label lives on page 0, so that page must be in front before a message is set.
    m_pages->setCurrentIndex(0);
    if (!isMobileNumber(m_number->text())) {
        m_tip->setText(QStringLiteral("请输入有效的手机号！"));
        return;
    }
    m_tip->clear();
    // Set before the post, so the answer finds the flag whenever it is delivered.
    m_searching = true;
    // The number is trimmed again here, to send exactly the text that isMobileNumber judged.
    datarequest::post(MethodType_SearchFriend, 0, g_url_userContactService_findPersonByUName,
        datarequest::tokenHeadersWith(QStringLiteral("uName"), m_number->text().trimmed()));
}

// Ends a running search in one of three ways for a good reply: nobody found, already a friend, or
// a person shown on page 1. Replies that arrive while this dialog has no search running are
// dropped.
void CAddFriendWidget::onResponseSearchFriend(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    if (!m_searching)
        return;
    // Cleared before the reply is judged, so a failed answer ends the search as well and a second
    // reply is ignored.
    m_searching = false;
    if (!IsResponseOk(reply)) {
        qCDebug(lcDialogs) << "搜索联系人接口调用失败!";
        return;
    }
    const QVariantList list = reply.value(QStringLiteral("data")).toList();
    PersonBean person;
    for (const QVariant &entry : list) {
        // Entries that are not maps are skipped and the first map wins, so later matches in the
        // list have no effect.
        if (entry.type() == QVariant::Map) {
            person.fromMap(entry.toMap());
            break;
        }
    }
    // An id of 0 counts as nobody found, and the tip then points to the invitation text below it.
    if (person.id == 0) {
        m_tip->setText(QStringLiteral("当前用户尚未加入，复制以下链接发送给他。"));
        return;
    }
    // Someone who is already a friend never reaches page 1, so no second request can be sent to
    // them.
    if (CUserManager::instance()->isFriend(person.id, false)) {
        m_tip->setText(QStringLiteral("该用户已经是你的好友。"));
        return;
    }
    // Stored only after both refusals above, and before the page with the apply button comes up,
    // so that button acts on the person whose name is shown.
    m_foundId = person.id;
    m_name->setText(person.pname + QStringLiteral("  ") + person.username);
    // Writing the greeting also fires textChanged, which enables the apply button again if the
    // user had emptied the note for an earlier person.
    m_message->setText(
        QStringLiteral("我是") + CUserManager::instance()->currentUserInfo().curUser.displayName());
    m_pages->setCurrentIndex(1);
}

// Sends the request for the person the last successful search stored. The friend group is looked
// up by type at this moment, and the tip appears as soon as the request is handed over.
void CAddFriendWidget::onApplyBtnClicked()
{
    if (m_foundId == 0)
        return;
    CUserManager *users = CUserManager::instance();
    users->AddFriend(m_foundId, users->groupIdByType(2), m_message->text());
    CTools::showTip(QStringLiteral("验证已发送，等待对方通过！"));
    close();
}

// -------------------------------------------------------------- new group

CAddChatGroupWidget::CAddChatGroupWidget(QWidget *parent)
    : CUserDialog(parent)
{
    setObjectName(QStringLiteral("CAddChatGroupWidget"));
    dialogframe::makeModalFrameless(this);
    resize(600, 300);
    QVBoxLayout *body = dialogLayout(this, QStringLiteral("新建群组"));
    auto *caption = new QLabel(QStringLiteral("群组名称:"), this);
    caption->setObjectName(QStringLiteral("label_2"));
    caption->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);"));
    m_name = lineEdit(this, QStringLiteral("nameLineEdit"), QString());
    QPushButton *cancel = button(this, QStringLiteral("cancelBtn"), QStringLiteral("取消"), false);
    m_ok = button(this, QStringLiteral("okBtn"), QStringLiteral("新建"), true);
    // textChanged fires only on a change, so the button has to start disabled by hand to match the
    // empty field.
    m_ok->setEnabled(false);
    body->addWidget(caption);
    body->addWidget(m_name);
    body->addStretch();
    body->addLayout(buttonRow(cancel, m_ok));
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ok, &QPushButton::clicked, this, &CAddChatGroupWidget::onOkBtnClicked);
    connect(m_name, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
}

// Posts the group as a task with the signed-in user as manager. The "participant" key is sent with
// an invalid QVariant, so it is present but names nobody.
void CAddChatGroupWidget::onOkBtnClicked()
{
    postNewTask(QVariantMap {{QStringLiteral("title"), m_name->text().trimmed()},
        {QStringLiteral("description"), QStringLiteral("chat group")}, {QStringLiteral("manager"), myId()},
        {QStringLiteral("tcategory"), 4}, {QStringLiteral("participant"), QVariant()}});
    close();
}
