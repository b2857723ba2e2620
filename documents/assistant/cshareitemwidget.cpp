/*
 * Shows one share link as a row and passes what the user does in it to the list or the share
 * centre. The owner fills the row through the setters. The id given to setShareId then goes out
 * with the delete and name-click signals and into the share-centre calls, so it must belong to the
 * link on display. The lock button only sends a request; its new look comes back later through
 * setLockState. Copying reads the link from the share centre again at the click.
 */
#include "cshareitemwidget.h"

#include "ui_cshareitemwidget.h"

#include <core/cconfigmanager.h>
#include <core/formathelpers.h>
#include <core/iconhelpers.h>
#include <data/documents/csharecenter.h>
#include <widgets/lists/rowpictures.h>

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// The #widget selector limits the background and bottom line to the frame of that name, so the
// labels and buttons inside keep their own look.
const QString kRowStyle
    = QStringLiteral("QWidget#widget{background: %1; border: none; border-bottom: 1px solid #dbdbdb;}");

// Both %1 marks take the same name: "zhushou_icon_password1" gives the pictures
// zhushou_icon_password1_n.png and, under the pointer, zhushou_icon_password1_h.png.
QString lockStyle(const QString &name)
{
    return QStringLiteral(
        "QPushButton{border: none; background-position: center; background-repeat: no-repeat; "
        "background-image: url(:/style/blue/fileassistant/%1_n.png);}"
        "QPushButton:hover{background-image: url(:/style/blue/fileassistant/%1_h.png);}")
        .arg(name);
}

} // namespace

CShareItemWidget::CShareItemWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CShareItemWidget>())
{
    ui->setupUi(this);
    // The name label's mouse events are caught in eventFilter, which turns presses into signals.
    ui->labelName->installEventFilter(this);
    applyBackground(false);
    ui->btnLock->setStateStyle(1, lockStyle(QStringLiteral("zhushou_icon_password1")), QString());
    ui->btnLock->setStateStyle(0, lockStyle(QStringLiteral("zhushou_icon_password2")), QString());
    // Set before the connection below, so this first state cannot reach onSignalLockStateChanged
    // and ask for a change on id 0.
    ui->btnLock->setState(0);
    ui->btnCancel->setToolTip(QStringLiteral("取消分享"));
    ui->labelLock->hide();
    ui->labelReadOnly->hide();
    connect(
        ui->btnLock, &CStateButton::signal_statechanged, this, &CShareItemWidget::onSignalLockStateChanged);
    // clicked comes from the user only. setChecked does not emit it, so setSelected can fill a row
    // without reporting back.
    connect(ui->checkBox, &QCheckBox::clicked, this, &CShareItemWidget::onCheckStateChanged);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CShareItemWidget::onBtnCancelClicked);
    connect(ui->btnCopy, &QPushButton::clicked, this, &CShareItemWidget::onBtnCopyClicked);
}

CShareItemWidget::~CShareItemWidget() = default;

// A new sheet polishes the whole row again: only a change of look sets one
// (a kept row is filled for link after link).
void CShareItemWidget::applyBackground(bool selected)
{
    const QString style = kRowStyle.arg(selected ? QStringLiteral("#f8f8f8") : QStringLiteral("#ffffff"))
        + QStringLiteral("QWidget#widget:hover{background: #f8f8f8;}");
    if (ui->widget->styleSheet() != style)
        ui->widget->setStyleSheet(style);
}

void CShareItemWidget::setFileType(int type)
{
    m_type = type;
    const QString path = fileTypeIcon(type);
    // The colon makes the path a Qt resource path. An empty path stays empty, not a lone colon.
    rowpictures::show(ui->labelFileType, path.isEmpty() ? QString() : QLatin1Char(':') + path);
}

void CShareItemWidget::setDate(const QDateTime &date)
{
    ui->labelPos->setText(formatDateTime(date));
}

void CShareItemWidget::setName(const QString &name)
{
    m_name = name;
    ui->labelName->setToolTip(name);
    // The label shows at most kNameWidth pixels of the name and ends in dots when cut; the tool
    // tip holds it in full.
    ui->labelName->setText(QFontMetrics(ui->labelName->font()).elidedText(name, Qt::ElideRight, kNameWidth));
}

void CShareItemWidget::setLockState(bool on)
{
    // m_lock also decides whether onBtnCopyClicked adds the password.
    m_lock = on;
    ui->labelLock->setVisible(on);
    ui->btnLock->setToolTip(on ? QStringLiteral("取消访问密码") : QStringLiteral("开启访问密码"));
    // Each state is a style sheet of its own: set only for a change.
    if (ui->btnLock->state() != (on ? 1 : 0))
        ui->btnLock->setState(on ? 1 : 0);
    ui->btnCopy->setToolTip(on ? QStringLiteral("复制链接和密码") : QStringLiteral("复制链接"));
}

void CShareItemWidget::setReadOnlyMark(bool readOnly)
{
    ui->labelReadOnly->setVisible(readOnly);
}

void CShareItemWidget::setSelected(bool selected, bool notify)
{
    ui->checkBox->setChecked(selected);
    applyBackground(selected);
    if (notify)
        emit signal_checkstatechanged(selected ? 1 : 0);
}

bool CShareItemWidget::isSelected()
{
    return ui->checkBox->isChecked();
}

void CShareItemWidget::onCheckStateChanged(bool checked)
{
    applyBackground(checked);
    emit signal_checkstatechanged(checked ? 1 : 0);
}

void CShareItemWidget::onSignalLockStateChanged(ButtonState state)
{
    // The icon and tips change when the service's answer comes back.
    CShareCenter::instance()->updateShareLinkState(m_id, state != ButtonState_Off);
}

void CShareItemWidget::onBtnCancelClicked()
{
    emit signal_delete(m_id);
}

QString CShareItemWidget::linkText(const QString &url, const QString &password, bool withPassword)
{
    // Both values go into one arg call, so a "%1" inside the address is not taken for a place to
    // fill.
    QString text = QStringLiteral("%1/tc_web/%2").arg(g_webUrl, url);
    if (withPassword)
        text += QStringLiteral("    访问密码：") + password;
    return text;
}

void CShareItemWidget::onBtnCopyClicked()
{
    ShareLinkNode link;
    // A link that has left the cache copies nothing and shows no message.
    if (!CShareCenter::instance()->findShareLink(m_id, link))
        return;
    QGuiApplication::clipboard()->setText(
        linkText(link.record.url, link.record.pas, m_lock), QClipboard::Clipboard);
    emit signal_showstylemessage(m_lock ? QStringLiteral("链接和密码复制到剪贴板了，粘贴发送给好友")
                                        : QStringLiteral("链接复制到剪贴板了，粘贴发送给好友"));
}

bool CShareItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A double click arrives as a press and then a MouseButtonDblClick, so it emits
    // signal_clickfilename once before signal_dbclickfilename. The event is passed on in each
    // case.
    if (watched == ui->labelName) {
        if (event->type() == QEvent::MouseButtonPress)
            emit signal_clickfilename(m_id);
        else if (event->type() == QEvent::MouseButtonDblClick)
            emit signal_dbclickfilename(m_id);
    }
    return QWidget::eventFilter(watched, event);
}
