/*
 * Takes one share-link request from the choice of kind to a copied address, with the stacked pages
 * as its visible state. A click records the kind, makes a fresh request id and calls the share
 * centre; both the centre's answer and a request that ended without one come back through
 * onResponseCreateShareLinkAnswered(), which compares ids before it acts. A success carries just
 * the link's id, so the link itself is then looked up in the centre. The kind recorded at the
 * click, not the radio buttons, decides what the result page shows and what is copied.
 */
#include "csharelinkwidget.h"

#include "cshareitemwidget.h"
#include "ui_csharelinkwidget.h"

#include <core/methodtype.h>
#include <data/documents/csharecenter.h>
#include <data/requestended.h>
#include <widgets/ctools.h>
#include <widgets/lists/cspinner.h>

#include <QButtonGroup>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QUuid>

namespace {

const QString kRequestIdKey = QStringLiteral("requestId");

// 0 and any value other than 1 or 2 give the text for a public link.
QString successText(int shareType)
{
    switch (shareType) {
    case 1:
        return QStringLiteral("私密链接创建成功！");
    case 2:
        return QStringLiteral("只读链接创建成功！");
    default:
        return QStringLiteral("公开链接创建成功！");
    }
}

} // namespace

CShareLinkWidget::CShareLinkWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(std::make_unique<Ui::CShareLinkWidget>())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("链接分享"));
    // A QButtonGroup is exclusive by default, so checking one kind unchecks the others.
    auto *group = new QButtonGroup(this);
    group->addButton(ui->radioButtonOpen);
    group->addButton(ui->radioButtonReadOnly);
    group->addButton(ui->radioButtonPrivate);
    ui->radioButtonOpen->setChecked(true);
    auto *spinnerLayout = new QHBoxLayout(ui->labelcreating);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(new CSpinner(40, ui->labelcreating));
    ui->linkLineEdit->installEventFilter(this);
    showPage(OptionsPage);

    // Enter makes the link, as 创建链接 does, whichever kind has the
    // keyboard; the title bar's cross takes no Enter for itself.
    ui->btnClose->setAutoDefault(false);
    ui->btnCreateLink->setDefault(true);
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnCreateLink, &QPushButton::clicked, this, &CShareLinkWidget::onBtnCreateLinkClicked);
    connect(ui->tryAgainBtn, &QPushButton::clicked, this, &CShareLinkWidget::onBtnCreateLinkClicked);
    connect(ui->gobackBtn, &QPushButton::clicked, this, &CShareLinkWidget::onBtnGoBackClicked);
    connect(ui->btnCopyLink, &QPushButton::clicked, this, &CShareLinkWidget::onBtnCopyLinkClicked);
    // The centre is shared, so answers to requests made elsewhere arrive here too; the slot sorts
    // them out by request id.
    connect(CShareCenter::instance(), &CShareCenter::signal_response_createsharelinkAnswered, this,
        &CShareLinkWidget::onResponseCreateShareLinkAnswered);
    // A request that got no answer at all (network failure, time-out) ends
    // the wait too; a refusal has already come as an answer above.
    datarequest::onRequestEnded(
        CShareCenter::instance(), this, [this](int type, const QVariant &tag, const QString &message) {
            // Ends of other request types are reported here as well. If the answer came first, it
            // has already cleared m_requestId and this call changes nothing.
            if (type == MethodType_CreateShareLink)
                onResponseCreateShareLinkAnswered(
                    tag, false, 0, message.isEmpty() ? QStringLiteral("网络异常，链接创建失败！") : message);
        });
}

CShareLinkWidget::~CShareLinkWidget() = default;

int CShareLinkWidget::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

void CShareLinkWidget::showPage(int page)
{
    // Page values are used directly as stack indexes, so the pages in the form must stay in the
    // order of the enum.
    ui->stackedWidget->setCurrentIndex(page);
    ui->label->setText(page == OptionsPage ? QStringLiteral("选择分享链接类型") : QStringLiteral("分享链接"));
}

void CShareLinkWidget::onBtnCreateLinkClicked()
{
    // 0 is public, 1 private, 2 read-only. The value is kept because showLink() and the copy step
    // need it after the answer has come.
    m_shareType = 0;
    if (ui->radioButtonPrivate->isChecked())
        m_shareType = 1;
    if (ui->radioButtonReadOnly->isChecked())
        m_shareType = 2;
    // The page and the id are set before the centre is called, so even an answer given during the
    // call would find the dialog waiting for it.
    showPage(CreatingPage);
    // A new request: an answer to an earlier one is no longer this dialog's.
    m_requestId = QUuid::createUuid().toString();
    ShareLinkRequest request;
    request.arcIds = m_ids;
    request.withPassword = m_shareType == 1;
    request.shareType = m_shareType;
    request.requestId = m_requestId;
    CShareCenter::instance()->createShareLink(request);
}

void CShareLinkWidget::onResponseCreateShareLinkAnswered(
    const QVariant &tag, bool ok, qint64 id, const QString &message)
{
    // The check for an empty id matters: a tag without the key yields an empty string, which would
    // otherwise equal an idle dialog's m_requestId.
    if (!isVisible() || m_requestId.isEmpty() || tag.toMap().value(kRequestIdKey).toString() != m_requestId)
        return;
    // Clearing the id ends the wait, so a second report about the same request is dropped.
    m_requestId.clear();
    if (ok)
        showLink(id);
    else
        showFailure(message);
}

void CShareLinkWidget::showLink(qint64 id)
{
    ShareLinkNode link;
    // An answer can be a success and still name a link the centre doesn't hold; the empty message
    // then selects the general failure text.
    if (!CShareCenter::instance()->findShareLink(id, link)) {
        showFailure(QString());
        return;
    }
    showPage(ResultPage);
    if (m_shareType == 1) {
        ui->pwdWidget->show();
        ui->labelMessage->setText(QStringLiteral("将链接和密码发送给好友即可分享内容"));
        ui->btnCopyLink->setText(QStringLiteral("复制链接和密码"));
        ui->btnCopyLink->setFixedWidth(132);
        ui->pwdLineEdit->setText(link.record.pas);
    } else {
        ui->pwdWidget->hide();
    }
    ui->labelIcon->show();
    ui->labelSuccess->setText(successText(m_shareType));
    ui->linkLineEdit->setText(CShareItemWidget::linkText(link.record.url, QString(), false));
    // Setting the text leaves the cursor at its end; moving it to 0 shows a long address from its
    // beginning.
    ui->linkLineEdit->setCursorPosition(0);
    update();
}

void CShareLinkWidget::showFailure(const QString &message)
{
    showPage(FailedPage);
    ui->labelErrorMessage->setText(message.isEmpty() ? QStringLiteral("链接创建失败！") : message);
}

void CShareLinkWidget::onBtnGoBackClicked()
{
    showPage(OptionsPage);
}

void CShareLinkWidget::onBtnCopyLinkClicked()
{
    QString text = ui->linkLineEdit->text();
    // For a private link the copied line is the address, four spaces, the label and the password;
    // for the other kinds it is the address alone.
    if (m_shareType == 1)
        text += QStringLiteral("    访问密码：") + ui->pwdLineEdit->text();
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    CTools::showTip(m_shareType == 1 ? QStringLiteral("已复制链接和密码至剪贴板！同时可在文件助手中管理链接")
                                     : QStringLiteral("已复制链接至剪贴板！同时可在文件助手中管理链接"));
    close();
}

bool CShareLinkWidget::eventFilter(QObject *watched, QEvent *event)
{
    // QEvent::Enter is the mouse pointer coming over the field, not the Enter key. The address is
    // then selected, and returning true keeps the event from the field itself.
    if (watched == ui->linkLineEdit && event->type() == QEvent::Enter) {
        ui->linkLineEdit->selectAll();
        return true;
    }
    return CUserDialog::eventFilter(watched, event);
}
