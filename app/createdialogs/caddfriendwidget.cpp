/*
 * Looks up a person by mobile number through CUserManager and sends that person a friend request,
 * using four stacked pages. checkAndSearch raises m_searching and asks; onResponseSearchFriend
 * takes an answer only while that flag is up, keeps the person in m_found, and shows a tip, goes
 * straight to the verification or leaves the page change to paintEvent. onAddBtnClicked prepares
 * the verification page, on_applyBtn_clicked sends the request under m_sending, and
 * onResponseAddFriend closes the dialog or lets the user try again. searchAccount and addPerson
 * enter this path from outside, the first at the search, the second at the verification.
 */
#include <app/createdialogs/caddfriendwidget.h>

#include <widgets/dialogs/dialogframe.h>

#include <app/mainpages/logcategories.h>
#include <core/responsecheck.h>
#include <data/organisation/cusermanager.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <core/screenpictures.h>
#include <widgets/inputs/wholecharacters.h>

namespace {

// Type numbers that fillGroups hands to groupIdByType: the group of the first is offered under
// 我的好友, the group of the second is left out of the list.
constexpr int kDefaultGroupType = 2;
constexpr int kStrangerGroupType = 3;

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QString &style)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setStyleSheet(style);
    return result;
}

} // namespace

// Blanks at both ends are dropped before counting, so " 12345678901 " passes, while "1234567890"
// fails with ten digits and "22345678901" fails on its first digit. An empty text fails on the
// size test, which has to stand before at(0), since an empty string has no character to read.
bool isMobileNumber(const QString &text)
{
    const QString number = text.trimmed();
    if (number.size() != 11 || number.at(0) != QLatin1Char('1'))
        return false;
    // The range is compared directly because QChar::isDigit also accepts digits of other scripts,
    // full-width ones for example, and those must not pass here.
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Builds all four pages up front and connects them once; the other methods only fill them and
// switch between them.
CAddFriendWidget::CAddFriendWidget(QWidget *parent)
    : CUserDialog(parent)
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("CAddFriendWidget"));
    dialogframe::makeModalFrameless(this);
    resize(600, 302);
    setMinimumWidth(600);
    QVBoxLayout *body = dialogframe::makeFormBody(this, QStringLiteral("添加好友"));
    // makeFormBody has to run before this, because the title is looked up by object name among the
    // dialog's children. The result can be null, which searchAccount checks for.
    m_title = findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    body->addWidget(m_pages, 1);
    const QString grey = QStringLiteral("color:#666666;font:14px \"微软雅黑\";");

    // Page 0: the search.
    auto *search = new QWidget(m_pages);
    search->setObjectName(QStringLiteral("pageSearch"));
    m_number = dialogframe::makeLineEdit(
        search, QStringLiteral("searchNumLineEdit"), QStringLiteral("请输入好友手机号码"));
    m_number->setMaxLength(11);
    keepWholeCharacters(m_number);
    QPushButton *find
        = dialogframe::makeButton(search, QStringLiteral("btnSearch"), QStringLiteral("查找"), true);
    m_tip = label(search, QStringLiteral("labelTipMsg"), QString(),
        QStringLiteral("color:red;font:14px \"微软雅黑\";"));
    // As tall empty as with a line in it: the caption and the link below do
    // not move as the line comes and goes.
    m_tip->ensurePolished();
    m_tip->setText(QStringLiteral("请输入有效的手机号！"));
    m_tip->setMinimumHeight(m_tip->sizeHint().height());
    m_tip->clear();
    QLabel *caption = label(
        search, QStringLiteral("label_6"), QStringLiteral("邀请链接：（可直接发送此链接邀请对方）"), grey);
    m_link = dialogframe::makeLineEdit(search, QStringLiteral("lineEditLink"), QString());
    m_link->setReadOnly(true);
    // The link is read once, so the field shows what CUserManager held when the dialog was built.
    m_link->setText(CUserManager::instance()->inviteFriendCode());
    m_link->installEventFilter(this);
    QPushButton *copy = dialogframe::makeButton(
        search, QStringLiteral("pushButtonCopy"), QStringLiteral("复制链接"), false);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_number, 1);
    searchRow->addWidget(find);
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(m_link, 1);
    linkRow->addWidget(copy);
    auto *searchLayout = new QVBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(m_tip);
    searchLayout->addWidget(caption);
    searchLayout->addLayout(linkRow);
    searchLayout->addStretch();

    // Page 1: the person found.
    auto *found = new QWidget(m_pages);
    found->setObjectName(QStringLiteral("pageAdd"));
    m_icon = new CLabel(found);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_icon->setFixedSize(60, 60);
    m_name = label(found, QStringLiteral("labelName"), QString(),
        QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    m_account = label(found, QStringLiteral("labelAccount"), QString(), grey);
    QPushButton *again1 = dialogframe::makeButton(
        found, QStringLiteral("btnContinueSearch"), QStringLiteral("继续查找"), false);
    QPushButton *add
        = dialogframe::makeButton(found, QStringLiteral("btnAdd"), QStringLiteral("加为好友"), true);
    auto *person = new QGridLayout;
    person->addWidget(m_icon, 0, 0, 2, 1);
    person->addWidget(m_name, 0, 1, 1, 2);
    person->addWidget(label(found, QStringLiteral("label_4"), QStringLiteral("帐号:"), grey), 1, 1);
    person->addWidget(m_account, 1, 2);
    person->setColumnStretch(2, 1);
    auto *foundLayout = new QVBoxLayout(found);
    foundLayout->setContentsMargins(0, 0, 0, 0);
    foundLayout->addLayout(person);
    foundLayout->addStretch();
    foundLayout->addLayout(dialogframe::makeButtonRow(again1, add));

    // Page 2: completion.
    auto *complete = new QWidget(m_pages);
    complete->setObjectName(QStringLiteral("pageComplete"));
    auto *success = new QLabel(complete);
    success->setObjectName(QStringLiteral("labelIcon_2"));
    success->setFixedSize(50, 50);
    success->setPixmap(screenpictures::load(QStringLiteral(":/style/blue/index/addfriend/Success.png")));
    success->setScaledContents(true);
    QLabel *status = label(complete, QStringLiteral("labelStatus"), QStringLiteral("添加好友成功"),
        QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    QPushButton *again2 = dialogframe::makeButton(
        complete, QStringLiteral("btnContinueSearch_2"), QStringLiteral("继续查找"), false);
    QPushButton *done
        = dialogframe::makeButton(complete, QStringLiteral("btnComplete"), QStringLiteral("完成"), true);
    auto *completeLayout = new QVBoxLayout(complete);
    auto *statusRow = new QHBoxLayout;
    statusRow->addStretch();
    statusRow->addWidget(success);
    statusRow->addWidget(status);
    statusRow->addStretch();
    completeLayout->addLayout(statusRow);
    completeLayout->addStretch();
    completeLayout->addLayout(dialogframe::makeButtonRow(again2, done));

    // Page 3: the verification.
    auto *verify = new QWidget(m_pages);
    verify->setObjectName(QStringLiteral("page"));
    m_groups = new QComboBox(verify);
    m_groups->setObjectName(QStringLiteral("comboBox"));
    m_groups->setMinimumSize(150, 34);
    m_verify = new QTextEdit(verify);
    m_verify->setObjectName(QStringLiteral("textEdit"));
    m_verify->setPlaceholderText(QStringLiteral("我是...."));
    m_verify->setFixedHeight(70);
    m_verify->setStyleSheet(
        QStringLiteral("QTextEdit{border:1px solid #dbdbdb;border-radius:3px;color:#666666;"
                       "font:14px \"微软雅黑\";}"));
    m_apply = dialogframe::makeButton(verify, QStringLiteral("applyBtn"), QStringLiteral("加为好友"), true);
    m_again3 = dialogframe::makeButton(
        verify, QStringLiteral("btnContinueSearch_3"), QStringLiteral("继续查找"), false);
    auto *form = new QGridLayout;
    form->addWidget(label(verify, QStringLiteral("label_2"), QStringLiteral("添加至："), grey), 0, 0);
    form->addWidget(m_groups, 0, 1, Qt::AlignLeft);
    form->addWidget(
        label(verify, QStringLiteral("label_7"), QStringLiteral("附言："), grey), 1, 0, Qt::AlignTop);
    form->addWidget(m_verify, 1, 1);
    auto *verifyLayout = new QVBoxLayout(verify);
    verifyLayout->setContentsMargins(0, 0, 0, 0);
    verifyLayout->addLayout(form);
    verifyLayout->addStretch();
    verifyLayout->addLayout(dialogframe::makeButtonRow(m_again3, m_apply));

    // The order of these four calls gives the pages their indexes and has to match the Page enum.
    // Inserting a page before the last one, for example, would make setCurrentIndex(VerifyPage)
    // open the wrong page.
    m_pages->addWidget(search);
    m_pages->addWidget(found);
    m_pages->addWidget(complete);
    m_pages->addWidget(verify);
    m_pages->setCurrentIndex(SearchPage);

    connect(find, &QPushButton::clicked, this, &CAddFriendWidget::onSearchBtnClicked);
    connect(m_number, &QLineEdit::returnPressed, this, &CAddFriendWidget::onSearchBtnClicked);
    // textEdited fires for the user's typing, not for setText or clear, so filling the field from
    // code leaves the tip and a running search alone.
    connect(m_number, &QLineEdit::textEdited, this, &CAddFriendWidget::onNumberEdited);
    for (QPushButton *again : {again1, again2, m_again3})
        connect(again, &QPushButton::clicked, this, &CAddFriendWidget::onReSearchBtnClicked);
    connect(add, &QPushButton::clicked, this, &CAddFriendWidget::onAddBtnClicked);
    connect(done, &QPushButton::clicked, this, &CAddFriendWidget::onCompleteBtnClicked);
    connect(copy, &QPushButton::clicked, this, &CAddFriendWidget::onBtnCopyLinkClicked);
    connect(m_verify, &QTextEdit::textChanged, this, &CAddFriendWidget::on_textEdit_textChanged);
    connect(m_apply, &QPushButton::clicked, this, &CAddFriendWidget::on_applyBtn_clicked);
    // CUserManager is shared, so these signals can also arrive for requests made elsewhere;
    // m_searching and m_sending decide whether this dialog reacts.
    connect(CUserManager::instance(), &CUserManager::signal_response_searchfriend, this,
        &CAddFriendWidget::onResponseSearchFriend);
    connect(CUserManager::instance(), &CUserManager::signal_friendRequestSent, this,
        &CAddFriendWidget::onResponseAddFriend);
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

// Brings the search page to the front as well, because the tip line lives there and would go
// unseen under another page. An empty text therefore means: back to the search, with no message.
void CAddFriendWidget::showTip(const QString &text)
{
    m_pages->setCurrentIndex(SearchPage);
    m_tip->setText(text);
}

void CAddFriendWidget::onCloseBtnClicked()
{
    close();
}

void CAddFriendWidget::onCompleteBtnClicked()
{
    close();
}

// The result says whether a request went out, not whether somebody was found; that is settled
// later in onResponseSearchFriend.
bool CAddFriendWidget::checkAndSearch()
{
    if (!isMobileNumber(m_number->text())) {
        showTip(QStringLiteral("请输入有效的手机号！"));
        return false;
    }
    showTip(QString());
    // Raised before the request, so an answer finds the flag set however soon it comes.
    m_searching = true;
    CUserManager::instance()->SearchFriend(m_number->text().trimmed());
    return true;
}

void CAddFriendWidget::onNumberEdited()
{
    // The line under the field answers the number searched before: it goes
    // as soon as another number is typed, and so does an answer still on its
    // way, which would otherwise be shown under the new number.
    m_tip->clear();
    m_searching = false;
}

void CAddFriendWidget::onSearchBtnClicked()
{
    checkAndSearch();
}

// Turns the dialog into one that sends a verification to a number the opener already has. With
// autoAdd a person found goes straight to the verification page; without it the user still
// confirms on the found page. The account passes the same check as a typed number, so an invalid
// one ends with the tip on the search page.
void CAddFriendWidget::searchAccount(const QString &account, bool autoAdd)
{
    if (m_title)
        m_title->setText(QStringLiteral("发送好友验证"));
    setWindowTitle(QStringLiteral("发送好友验证"));
    m_again3->setText(QStringLiteral("取消"));
    // The old slot has to go before the new one is connected; otherwise 取消 would reset the search
    // as well as close the dialog.
    disconnect(m_again3, &QPushButton::clicked, this, &CAddFriendWidget::onReSearchBtnClicked);
    connect(m_again3, &QPushButton::clicked, this, &QDialog::close);
    m_apply->setText(QStringLiteral("确定"));
    m_autoAdd = autoAdd;
    m_number->setText(account);
    checkAndSearch();
}

// Skips the search and the test for an existing friend: the given person becomes m_found, whose id
// on_applyBtn_clicked puts in the request. The id must not be 0, since onAddBtnClicked opens the
// verification page only for another value.
void CAddFriendWidget::addPerson(const PersonBean &person)
{
    m_found = person;
    m_icon->setUserId(person.id);
    onAddBtnClicked();
}

void CAddFriendWidget::onReSearchBtnClicked()
{
    m_tip->clear();
    m_number->clear();
    m_pages->setCurrentIndex(SearchPage);
}

void CAddFriendWidget::onResponseSearchFriend(const QVariant &tag, const QVariantMap &reply)
{
    Q_UNUSED(tag)
    if (!m_searching)
        return;
    // Lowered before the reply is examined, so one search accepts one answer, and a further one is
    // ignored until checkAndSearch runs again.
    m_searching = false;
    if (!IsResponseOk(reply)) {
        qCDebug(lcDialogs) << "搜索联系人接口调用失败!";
        return;
    }
    const QVariant data = reply.value(QStringLiteral("data"));
    // The type is tested before the conversion because toList turns a missing value into an empty
    // list, which the next test would take for a person who has not joined.
    if (data.type() != QVariant::List)
        return;
    const QVariantList list = data.toList();
    if (list.isEmpty()) {
        showTip(QStringLiteral("当前用户尚未加入，复制以下链接发送给他。"));
        return;
    }
    // Takes the first entry that is a map and ignores the rest. m_found is emptied before fromMap,
    // so a field absent from this entry cannot keep the value of a person found earlier.
    for (const QVariant &entry : list) {
        if (entry.type() == QVariant::Map) {
            m_found = PersonBean();
            m_found.fromMap(entry.toMap());
            break;
        }
    }
    m_icon->setUserId(m_found.id);
    if (CUserManager::instance()->isFriend(m_found.id, false)) {
        showTip(QStringLiteral("该用户已经是你的好友。"));
        return;
    }
    // The page does not change here: update() asks for a repaint and paintEvent makes the switch.
    // In the m_autoAdd case the flag is taken back at once, or the next paint would put the found
    // page over the verification page.
    m_pendingFoundPage = true;
    if (m_autoAdd) {
        m_pendingFoundPage = false;
        m_autoAdd = false;
        onAddBtnClicked();
        return;
    }
    update();
}

// Shows the person found, once per hit. The flag is cleared before the page and texts change,
// because those changes cause further repaints that would enter the branch again. A hidden dialog
// gets no paint events, so the switch waits until it is visible.
void CAddFriendWidget::paintEvent(QPaintEvent *event)
{
    if (m_pendingFoundPage) {
        m_pendingFoundPage = false;
        m_pages->setCurrentIndex(FoundPage);
        m_account->setText(m_found.username);
        m_name->setText(m_found.pname);
    }
    CUserDialog::paintEvent(event);
}

// Fills the box once per dialog: a second person looked up meets the groups read the first time,
// and the group the user had selected stays selected.
void CAddFriendWidget::fillGroups()
{
    if (m_groups->count() > 0)
        return;
    CUserManager *users = CUserManager::instance();
    const qint64 defaultGroup = users->groupIdByType(kDefaultGroupType);
    const qint64 strangers = users->groupIdByType(kStrangerGroupType);
    // "我的好友" is always offered, also to a new account that has no group
    // yet: the request then names group -1, and the friend is filed into
    // the "我的好友" the service keeps for every account.
    m_groups->addItem(QStringLiteral("我的好友"), defaultGroup);
    const QMap<qint64, TeamRelationData> groups = users->friendGroups();
    for (const TeamRelationData &group : groups) {
        // The default group is already the first item, and the strangers' group is not offered.
        // With default 5, strangers 6 and groups 5, 6 and 7, only 7 is added here.
        if (group.teamId == defaultGroup || group.teamId == strangers)
            continue;
        m_groups->addItem(group.tname, group.teamId);
    }
    m_groups->setCurrentIndex(m_groups->count() > 0 ? 0 : -1);
}

void CAddFriendWidget::onAddBtnClicked()
{
    m_pages->setCurrentIndex(CompletePage);
    if (m_found.id == 0)
        return;
    // Has to come before the text is set: setPlainText triggers on_textEdit_textChanged, which
    // enables the apply button only if the box already has an entry.
    fillGroups();
    m_pages->setCurrentIndex(VerifyPage);
    m_verify->setPlainText(
        QStringLiteral("我是") + CUserManager::instance()->currentUserInfo().curUser.displayName());
}

// Decides the apply button's state from three conditions: some text, no request under way and a
// group to choose. onResponseAddFriend calls it too, so a refusal restores the button by the same
// rule.
void CAddFriendWidget::on_textEdit_textChanged()
{
    m_apply->setEnabled(!m_verify->toPlainText().isEmpty() && !m_sending && m_groups->count() > 0);
}

void CAddFriendWidget::on_applyBtn_clicked()
{
    if (m_sending || m_groups->currentIndex() < 0)
        return;
    // The group's id travels as item data; the item text is only for display, so two groups of the
    // same name stay distinct.
    const qint64 groupId = m_groups->currentData().toLongLong();
    m_sending = true;
    m_apply->setEnabled(false);
    CUserManager::instance()->AddFriend(m_found.id, groupId, m_verify->toPlainText());
}

void CAddFriendWidget::onResponseAddFriend(qlonglong personId, bool ok, const QString &message)
{
    Q_UNUSED(personId)
    if (!m_sending)
        return;
    // Has to fall before on_textEdit_textChanged is called below, or the button would stay
    // disabled after a refusal. Text and group keep what the user entered, ready for another
    // attempt.
    m_sending = false;
    if (ok) {
        CTools::showTip(QStringLiteral("验证已发送，等待对方通过！"));
        close();
        return;
    }
    CTools::showTip(message.isEmpty() ? QStringLiteral("好友验证发送失败") : message);
    on_textEdit_textChanged();
}

void CAddFriendWidget::onBtnCopyLinkClicked()
{
    if (m_link->text().isEmpty()) {
        CTools::showTip(QStringLiteral("链接为空"));
        return;
    }
    QApplication::clipboard()->setText(m_link->text(), QClipboard::Clipboard);
    CTools::showTip(QStringLiteral("链接复制成功"));
}

// QEvent::Enter is the pointer moving onto the field, not the Enter key. It selects the whole link
// so that it can be copied at once, and returning true keeps the event from the line edit itself.
bool CAddFriendWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_link && event->type() == QEvent::Enter) {
        m_link->selectAll();
        return true;
    }
    return CUserDialog::eventFilter(watched, event);
}
