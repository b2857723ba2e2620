/*
 * Hosts the download list and the share link list as two pages of one modal dialog. The two
 * buttons pick the page and are kept in step with it by hand: each handler sets the page, checks
 * its own button and unchecks the other. The share links are loaded at construction through
 * CShareLinkAssistant, while the download list looks after itself.
 */
#include "cfileassistantwindow.h"

#include "cdownloadwidget.h"
#include "csharelinkassistant.h"
#include "csharelinkexplorerwidget.h"
#include "ui_cfileassistantwindow.h"

#include <widgets/showwidgetbyname.h>

namespace {

constexpr int kShareLinksCategory = 4;

} // namespace

CFileAssistantWindow::CFileAssistantWindow(QWidget *parent)
    : CUserDialog(parent)
    , ui(std::make_unique<Ui::CFileAssistantWindow>())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    // Frameless only: built on the shade, it is laid out in the shade's coordinates.
    setWindowFlags(Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(QStringLiteral("文件助手"));
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The assistant is given its list widget before reload is called. The share links load
    // although the download page is the one shown first.
    m_assistant = new CShareLinkAssistant(this);
    m_assistant->setListWidget(ui->shareLinkWidget);
    ui->stackedWidget->setCurrentIndex(0);
    m_assistant->reload(kShareLinksCategory);
    ui->downuploadButton->setChecked(true);
    connect(ui->downuploadButton, &QPushButton::clicked, this, &CFileAssistantWindow::onBtnDownupLoadClicked);
    connect(ui->shareButton, &QPushButton::clicked, this, &CFileAssistantWindow::onBtnShareLinkClicked);
}

CFileAssistantWindow::~CFileAssistantWindow() = default;

QWidget *CFileAssistantWindow::openWindow()
{
    return ShowWidgetByName<CFileAssistantWindow>(
        QStringLiteral("CFileAssistantWindow"), QStringLiteral("文件助手"));
}

int CFileAssistantWindow::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

CDownloadWidget *CFileAssistantWindow::downloadList() const
{
    return ui->downloadWidget;
}

CShareLinkExplorerWidget *CFileAssistantWindow::shareLinkList() const
{
    return ui->shareLinkWidget;
}

void CFileAssistantWindow::onBtnDownupLoadClicked()
{
    ui->stackedWidget->setCurrentIndex(0);
    // Checked explicitly, so that clicking the button of the current page again does not leave it
    // unchecked.
    ui->downuploadButton->setChecked(true);
    ui->shareButton->setChecked(false);
}

void CFileAssistantWindow::onBtnShareLinkClicked()
{
    ui->stackedWidget->setCurrentIndex(1);
    ui->shareButton->setChecked(true);
    ui->downuploadButton->setChecked(false);
}

// Despite the name, the window is docked to the parent's right edge with a 2 pixel margin. In a
// parent of 1000 by 700, a 450 wide window becomes 696 high and moves to x 548, y 2, ending at
// 998. Without a parent its geometry stays as it is.
void CFileAssistantWindow::moveToParentCenter()
{
    QWidget *parent = parentWidgetForCenter();
    if (!parent)
        return;
    setFixedHeight(parent->height() - 4);
    move(parent->width() - width() - 2, 2);
}
