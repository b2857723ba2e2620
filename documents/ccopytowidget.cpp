/*
 * Lets the user pick a target folder in one of three document trees and sends the copy or save
 * request for it. The opener sets the source ids first; on_ok_clicked then reads the folder of the
 * checked tab, sends the request, sets the notifier's mode and closes. Tab numbers 0, 1 and 2
 * serve both as button choice and as page index of the stacked widget, so shownTab, showTab and
 * the form's page order must agree. In file mode confirming only emits signal_apply, and the
 * dialog stays open.
 */
#include "ccopytowidget.h"
#include "ui_ccopytowidget.h"

#include "ccopytotipwidget.h"
#include "ccopywidget.h"

#include <data/documents/cdocumentcenter.h>
#include <data/documents/crecandsenddocument.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/cwidgetmanager.h>

#include <QCloseEvent>

CCopyToWidget::CCopyToWidget(QWidget *parent)
    : CUserDialog(parent)
    , ui(new Ui::CCopyToWidget)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
    translucency::makeTranslucent(this);
    setModal(true);
    // setChecked does not emit clicked, so on_ypButton_clicked does not run here; the page and the
    // first load have to be set by hand below.
    ui->ypButton->setChecked(true);
    ui->xmButton->setChecked(false);
    ui->tdButton->setChecked(false);
    ui->stackedWidgetOut->setCurrentIndex(0);
    ui->ypWidget->reload();
}

CCopyToWidget::~CCopyToWidget() = default;

CMyDocWidget *CCopyToWidget::myDocumentsTab() const
{
    return ui->ypWidget;
}

CMyProDocWidget *CCopyToWidget::projectTab() const
{
    return ui->xmWidget;
}

CMyTeamsWidget *CCopyToWidget::companyTab() const
{
    return ui->tdWidget;
}

void CCopyToWidget::setCopySource(const QList<qint64> &ids, bool sentReceived)
{
    m_sourceIds = ids;
    m_sentReceived = sentReceived;
}

void CCopyToWidget::setSaveSource(const QList<qint64> &ids, const QString &name, bool save)
{
    m_sourceIds = ids;
    m_sourceName = name;
    m_save = save;
    ui->label_2->setText(QStringLiteral("保存到"));
}

void CCopyToWidget::setProjectTabOption(bool on)
{
    ui->xmWidget->setProjectTabOption(on);
}

void CCopyToWidget::setSendMode(bool on)
{
    m_fileMode = on;
    ui->ypWidget->setFileMode(on);
    ui->xmWidget->setFileMode(on);
    ui->tdWidget->setFileMode(on);
    ui->label_2->setText(QStringLiteral("发送在线文档"));
}

void CCopyToWidget::setTitleText(const QString &text)
{
    ui->label_2->setText(text);
}

QString CCopyToWidget::titleText() const
{
    return ui->label_2->text();
}

void CCopyToWidget::setConfirmText(const QString &text)
{
    ui->ok->setText(text);
}

int CCopyToWidget::shownTab() const
{
    if (ui->ypButton->isChecked())
        return 0;
    // With neither of the first two buttons checked the answer is 2, without looking at tdButton.
    return ui->xmButton->isChecked() ? 1 : 2;
}

void CCopyToWidget::checkedIds(QList<qint64> &out)
{
    switch (shownTab()) {
    case 0:
        ui->ypWidget->checkedIds(out);
        break;
    case 1:
        ui->xmWidget->checkedIds(out);
        break;
    default:
        ui->tdWidget->checkedIds(out);
        break;
    }
}

void CCopyToWidget::on_btnClose_clicked()
{
    close();
}

void CCopyToWidget::on_cancel_clicked()
{
    close();
}

// Every way the dialog closes tells the opener once, as it closes.
void CCopyToWidget::closeEvent(QCloseEvent *event)
{
    CUserDialog::closeEvent(event);
    // If the base class ignored the event the dialog is still open, and the opener must not be
    // told otherwise.
    if (event->isAccepted())
        emit signal_close();
}

// In file mode the chooser decides; it raises signal_close when it closes.
void CCopyToWidget::on_ok_clicked()
{
    if (m_fileMode) {
        emit signal_apply();
        return;
    }
    // Without sources there is nothing to send: the click has no effect and the dialog stays open.
    if (m_sourceIds.isEmpty())
        return;
    qint64 target = 0;
    int kind = 1;
    switch (shownTab()) {
    case 0:
        target = ui->ypWidget->currentFolderId();
        break;
    case 1:
        target = ui->xmWidget->currentFolderId();
        kind = 0;
        break;
    default:
        target = ui->tdWidget->currentFolderId();
        kind = 0;
        break;
    }
    // Folder 0 is accepted only for my documents (kind 1). In the project and company tabs it
    // counts as no folder chosen, so the user gets a tip and can choose again.
    if (kind == 0 && target == 0) {
        CTools::showTip(QStringLiteral("请选择目标文件夹"));
        return;
    }
    const int mode = m_save ? CCopyWidget::SaveMode : CCopyWidget::CopyMode;
    if (m_sentReceived) {
        CRecAndSendDocument::instance()->saveToMyDocument(m_sourceIds, target);
    } else {
        CDocumentCenter::instance()->copyTo(CCopyWidget::requestTag(kind, mode), target, m_sourceIds);
    }
    // Makes the notifier if there is none yet; its constructor is what connects to the hub's copy
    // replies. The mode set here serves replies whose tag carries none, since saveToMyDocument is
    // given no tag.
    CCopyWidget::instance(CWidgetManager::instance()->mainWindow())->setCopyMode(mode);
    close();
}

void CCopyToWidget::showTab(int tab)
{
    ui->ypButton->setChecked(tab == 0);
    ui->xmButton->setChecked(tab == 1);
    ui->tdButton->setChecked(tab == 2);
    ui->stackedWidgetOut->setCurrentIndex(tab);
}

void CCopyToWidget::on_ypButton_clicked(bool)
{
    showTab(0);
    // Runs on every click, also on the tab already shown, so clicking it again refreshes the tree.
    ui->ypWidget->reload();
}

void CCopyToWidget::on_xmButton_clicked(bool)
{
    showTab(1);
    ui->xmWidget->reload();
}

void CCopyToWidget::on_tdButton_clicked(bool)
{
    showTab(2);
    ui->tdWidget->reload();
}

void CCopyToWidget::paintEvent(QPaintEvent *event)
{
    paintShadowFrame(this, Qt::black);
    // Calls QWidget directly, so a paintEvent of CUserDialog is passed over and only the shadow
    // frame above is drawn here.
    QWidget::paintEvent(event);
}
