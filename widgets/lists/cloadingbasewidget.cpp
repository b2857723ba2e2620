/*
 * Switches a two-page stack: index 1 shows the data, index 0 a shared page whose loading, no-data
 * and failure looks differ in which children are visible. The show methods pick the index, and for
 * index 0 showEmptyPage sets the children from two flags. loadingPageShown and failurePageShown
 * read the look back from the stack and those children, so no separate state has to be kept in
 * step.
 */
#include "cloadingbasewidget.h"
#include "ui_cloadingbasewidget.h"

#include <widgets/lists/cspinner.h>
#include <widgets/lists/failurepane.h>
#include <widgets/logcategories.h>

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CLoadingBaseWidget::CLoadingBaseWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CLoadingBaseWidget)
{
    ui->setupUi(this);
    m_dataWidget = ui->listWidget;
    // The form's own text serves until setNoDataInfo replaces it. It is kept apart because a
    // failure reason overwrites the label.
    m_noDataText = ui->labelinfo->text();
    m_retry = FailurePane::makeRetryButton(ui->emptypage);
    m_retry->setObjectName(QStringLiteral("loadingRetryButton"));
    // Under the text, above the spacer that keeps the page's look centred.
    auto *column = qobject_cast<QVBoxLayout *>(ui->emptypage->layout());
    column->insertWidget(column->indexOf(ui->widget_emptyinfo) + 1, m_retry, 0, Qt::AlignHCenter);
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The loading page comes first: a slot that fails at once and calls showFailurePage then
        // has the last word.
        showLoadingPage();
        emit retryRequested();
    });
}

CLoadingBaseWidget::~CLoadingBaseWidget()
{
    delete ui;
}

void CLoadingBaseWidget::showLoadingPage()
{
    qCDebug(lcWidgets) << "CLoadingBaseWidget::showLoadingPage: " << QDateTime::currentMSecsSinceEpoch();
    ui->stackedWidget->setCurrentIndex(0);
    if (!m_spinner) {
        // The label keeps the place and the visibility of the animation.
        m_spinner = new CSpinner(CSpinner::diameterFor(m_moviePath, 60), ui->labelloading);
        auto *layout = new QHBoxLayout(ui->labelloading);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_spinner->show();
    }
    showEmptyPage(true, false);
}

void CLoadingBaseWidget::showDataPage()
{
    qCDebug(lcWidgets) << "CLoadingBaseWidget::showDataPage: " << QDateTime::currentMSecsSinceEpoch();
    ui->stackedWidget->setCurrentIndex(1);
}

void CLoadingBaseWidget::showNoDataPage()
{
    ui->stackedWidget->setCurrentIndex(0);
    showEmptyPage(false, false);
}

void CLoadingBaseWidget::showFailurePage(const QString &reason)
{
    ui->stackedWidget->setCurrentIndex(0);
    ui->labelinfo->setText(reason);
    showEmptyPage(false, true);
}

bool CLoadingBaseWidget::loadingPageShown() const
{
    // isHidden() tells whether the label itself was hidden, so the answer also holds while the
    // whole widget is not on screen.
    return ui->stackedWidget->currentIndex() == 0 && !ui->labelloading->isHidden();
}

bool CLoadingBaseWidget::failurePageShown() const
{
    return ui->stackedWidget->currentIndex() == 0 && !m_retry->isHidden();
}

void CLoadingBaseWidget::showEmptyPage(bool loading, bool failure)
{
    // Puts back the no-data text that an earlier failure reason replaced.
    if (!failure)
        ui->labelinfo->setText(m_noDataText);
    // Loading shows the animation alone, no data the icon and text, failure the text and button.
    ui->labelloading->setVisible(loading);
    ui->labelnodata->setVisible(!loading && !failure);
    ui->labelinfo->setVisible(!loading);
    m_retry->setVisible(failure);
}

void CLoadingBaseWidget::showResultPage(bool hasData)
{
    if (hasData)
        showDataPage();
    else
        showNoDataPage();
}

void CLoadingBaseWidget::setNoDataInfo(
    const QString &iconStyleSheet, const QString &loadingMoviePath, const QString &text)
{
    ui->labelnodata->setStyleSheet(iconStyleSheet);
    m_moviePath = loadingMoviePath;
    m_noDataText = text;
    // A failure reason on display stays; the new text appears with the next look that is not a
    // failure.
    if (!failurePageShown())
        ui->labelinfo->setText(text);
}

void CLoadingBaseWidget::setLoadingPageStyle(const QString &styleSheet)
{
    ui->emptypage->setStyleSheet(styleSheet);
}

void CLoadingBaseWidget::setDataWidget(QWidget *widget)
{
    // Null or the widget already in place changes nothing, so m_dataWidget keeps pointing at a
    // view.
    if (!widget || widget == m_dataWidget)
        return;
    // The built-in list stays a child of the page, covered by the new view.
    ui->hDataLayout->removeWidget(ui->listWidget);
    ui->hDataLayout->addWidget(widget);
    m_dataWidget = widget;
}

QWidget *CLoadingBaseWidget::loadingPage() const
{
    return ui->emptypage;
}
