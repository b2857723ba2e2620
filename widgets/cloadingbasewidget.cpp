/*
 * Switches a list page between its loading, no-data and data looks. Index 0 of the stack serves
 * the first two, which differ only in the labels shown, and index 1 holds the list. A page
 * typically calls showLoadingPage while it fetches and showResultPage when the outcome is known.
 * setNoDataInfo has to come before the first showLoadingPage if its animation is to set the
 * spinner's size.
 */
#include "cloadingbasewidget.h"
#include "ui_cloadingbasewidget.h"

#include <widgets/cspinner.h>
#include <widgets/logcategories.h>

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>

CLoadingBaseWidget::CLoadingBaseWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CLoadingBaseWidget)
{
    ui->setupUi(this);
    // The built-in list counts as the data widget until setDataWidget replaces it, so listWidget()
    // is not null from here on.
    m_dataWidget = ui->listWidget;
}

CLoadingBaseWidget::~CLoadingBaseWidget()
{
    // Frees only the struct of pointers; the widgets themselves are children and go with this
    // widget.
    delete ui;
}

void CLoadingBaseWidget::showLoadingPage()
{
    qCDebug(lcWidgets) << "CLoadingBaseWidget::showLoadingPage: " << QDateTime::currentMSecsSinceEpoch();
    ui->stackedWidget->setCurrentIndex(0);
    // Built once, on first need, and owned by the label, so pages that never load anything do not
    // pay for it.
    if (!m_spinner) {
        // The label keeps the place and the visibility of the animation.
        m_spinner = new CSpinner(CSpinner::diameterFor(m_moviePath, 60), ui->labelloading);
        auto *layout = new QHBoxLayout(ui->labelloading);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_spinner->show();
    }
    // All three labels are set on each call, because an earlier showNoDataPage leaves them the
    // other way round.
    ui->labelloading->show();
    ui->labelnodata->hide();
    ui->labelinfo->hide();
}

void CLoadingBaseWidget::showDataPage()
{
    qCDebug(lcWidgets) << "CLoadingBaseWidget::showDataPage: " << QDateTime::currentMSecsSinceEpoch();
    ui->stackedWidget->setCurrentIndex(1);
}

void CLoadingBaseWidget::showNoDataPage()
{
    ui->stackedWidget->setCurrentIndex(0);
    ui->labelloading->hide();
    ui->labelnodata->show();
    ui->labelinfo->show();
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
    ui->labelinfo->setText(text);
}

void CLoadingBaseWidget::setLoadingPageStyle(const QString &styleSheet)
{
    ui->emptypage->setStyleSheet(styleSheet);
}

void CLoadingBaseWidget::setDataWidget(QWidget *widget)
{
    if (!widget || widget == m_dataWidget)
        return;
    // The built-in list stays a child of the page, covered by the new view.
    ui->hDataLayout->removeWidget(ui->listWidget);
    // The layout makes the widget a child of the page that holds it, so the caller no longer has
    // to delete it.
    ui->hDataLayout->addWidget(widget);
    m_dataWidget = widget;
}

QWidget *CLoadingBaseWidget::loadingPage() const
{
    return ui->emptypage;
}
