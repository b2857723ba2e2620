/*
 * Runs a pager made of two arrows, a fixed pool of page buttons, a field to type a page and a
 * field for the page count. Clicks and Enter are caught in eventFilter() and go to goTo(), which
 * clamps the page and signals only a real change. setPageCount() keeps the current page if it
 * still exists and otherwise returns to page 1. Both end in refreshButtons(), which numbers the
 * pool anew from m_pageCount and m_currentPage.
 */
#include "cflipoverwidget.h"
#include "ui_cflipoverwidget.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>

namespace {

const QString pageButtonStyle = QStringLiteral(
    "QPushButton{\tbackground-color: rgba(0,0,0,0);color: #888888;border:0px;\n\tfont: 18px \"微软雅黑\";}\n"
    "QPushButton::hover{\n\tbackground-color: #73bbff;\n\tcolor: rgb(255, 255, 255);\n\tborder:1px solid "
    "#73bbff;\n"
    "\tborder-radius:5px;\n\tfont: 18px \"微软雅黑\";}\n"
    "QPushButton::checked{\n\tbackground-color: #409cf2;\n\tcolor: rgb(255, 255, 255);\n\tborder:1px solid "
    "#409cf2;\n"
    "\tborder-radius:5px;\n\tfont: 18px \"微软雅黑\";}\n");

} // namespace

CFlipOverWidget::CFlipOverWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CFlipOverWidget)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CFlipOverWidget"));
    ui->setupUi(this);
    ui->zys_widget->hide();

    ui->pageLineEdit->setValidator(new QIntValidator(1, 10000000, this));
    ui->pageLineEdit->installEventFilter(this);
    for (QPushButton *arrow : {ui->btnPrev, ui->btnNext}) {
        arrow->setProperty("page", "true");
        arrow->installEventFilter(this);
    }
    QHBoxLayout *groups[] = {ui->horizontalLayout_6, ui->horizontalLayout_7, ui->horizontalLayout_8};
    // The pool is filled group by group, so an index divided by the group size names its layout;
    // refreshButtons() relies on this left to right order.
    for (int i = 0; i < 3 * m_groupSize; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("btnPage"));
        button->setCheckable(true);
        button->setProperty("page", "true");
        button->setMinimumSize(32, 32);
        button->setMaximumSize(96, 32);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setStyleSheet(pageButtonStyle);
        button->installEventFilter(this);
        groups[i / m_groupSize]->addWidget(button);
        m_pageButtons.append(button);
    }

    // The first count makes page 1 current and announces it before anyone
    // can listen.
    setPageCount(1);

    ui->label_yx->hide();
    ui->label_qb->hide();
    ui->widget_zs->hide();
    ui->yzsLineEdit->setValidator(new QIntValidator(1, 10000000, this));
    // QLineEdit sends returnPressed only for text its validator accepts, so an empty field or 0
    // does not reach the slot.
    connect(ui->yzsLineEdit, &QLineEdit::returnPressed, this, &CFlipOverWidget::onMaxPageChanged);
}

CFlipOverWidget::~CFlipOverWidget()
{
    // Frees only the struct of pointers; the widgets are children of this one and go with it.
    delete ui;
}

int CFlipOverWidget::clamp(int page) const
{
    // The upper bound is applied last, so the result is at least 1 only because setPageCount()
    // never stores less than 1.
    return qMin(qMax(page, 1), m_pageCount);
}

void CFlipOverWidget::goTo(int page, bool notify)
{
    const int p = clamp(page);
    // Written before the early return so that a wrong entry is corrected even if the page stays.
    // On page 12 of 12, typing 99 puts 12 back and sends no signal.
    ui->pageLineEdit->setText(QString::number(p));
    if (p == m_currentPage)
        return;
    m_currentPage = p;
    refreshButtons();
    if (notify)
        emit signal_currentpagechanged(p);
}

void CFlipOverWidget::setCurrentPage(int page, bool notify)
{
    goTo(page, notify);
}

void CFlipOverWidget::setPageCount(int count)
{
    // An empty result still has one page, so 0 and negative counts become 1.
    const int c = qMax(count, 1);
    if (c == m_pageCount)
        return;
    m_pageCount = c;
    ui->yzsLineEdit->setText(QString::number(c));
    // A page that still exists is kept without a signal; only the buttons change.
    if (m_currentPage >= 1 && m_currentPage <= c) {
        refreshButtons();
        return;
    }
    // The page no longer exists, and the pager goes to the first one, not the nearest: on page 9
    // of 10, a new count of 4 leads to page 1. Listeners are always told.
    ui->pageLineEdit->setText(QStringLiteral("1"));
    m_currentPage = 1;
    refreshButtons();
    emit signal_currentpagechanged(1);
}

void CFlipOverWidget::setCountLabelsVisible(bool showSelected, bool showTotal)
{
    // The setters of the counts read these flags and drop a number whose label is switched off, so
    // switch a label on before giving its count.
    m_showSelected = showSelected;
    m_showTotal = showTotal;
    ui->label_yx->setVisible(showSelected);
    ui->label_qb->setVisible(showTotal);
    ui->widget_zs->setVisible(showSelected || showTotal);
}

void CFlipOverWidget::setSelectedCount(int n)
{
    if (m_showSelected)
        ui->label_yx->setText(m_selectedPrefix + QString::number(n));
}

void CFlipOverWidget::setTotalCount(int n)
{
    if (!m_showTotal)
        return;
    m_totalCount = n;
    ui->label_qb->setText(m_totalPrefix + QString::number(n));
}

void CFlipOverWidget::setCountPrefixes(const QString &totalPrefix, const QString &selectedPrefix)
{
    // The labels are not rewritten here; a new prefix shows with the next count that is set.
    m_totalPrefix = totalPrefix;
    m_selectedPrefix = selectedPrefix;
}

void CFlipOverWidget::onMaxPageChanged()
{
    setPageCount(ui->yzsLineEdit->text().toInt());
}

void CFlipOverWidget::refreshButtons()
{
    const int g = m_groupSize;
    const int n = m_pageCount;
    const int c = m_currentPage;
    ui->leftSeparateLabel->hide();
    ui->rightSeparateLabel->hide();
    // The left group is enough for up to g pages, the centre one joins above g and the right one
    // above 2 * g.
    ui->centerPagesWidget->setVisible(n > g);
    ui->rightPagesWidget->setVisible(n > 2 * g);

    // Every page has a button of its own: button i stands for page i + 1 and the spare ones are
    // hidden.
    if (n <= 3 * g) {
        for (int i = 0; i < 3 * g; ++i) {
            QPushButton *button = m_pageButtons.at(i);
            button->setText(QString::number(i + 1));
            button->setVisible(i < n);
            button->setChecked(i + 1 == c);
            button->setProperty("currentPage", i + 1 == c ? "true" : "false");
        }
        return;
    }

    int centreStart;
    // The left group holds the first pages, the right one the last, and the centre moves. For g =
    // 5 and n = 30, pages 1 to 8 give a centre of 6 to 10, pages 23 to 30 give 21 to 25, and page
    // 15 gives 13 to 17. At 8 and 23 the fixed centre equals the moving one, so it does not jump.
    if (c >= 1 && c <= g + g / 2 + 1) {
        centreStart = g + 1;
        ui->rightSeparateLabel->show();
    } else if (c >= n - g - g / 2 && c <= n) {
        centreStart = n - 2 * g + 1;
        ui->leftSeparateLabel->show();
    } else {
        centreStart = c - g / 2;
        ui->leftSeparateLabel->show();
        ui->rightSeparateLabel->show();
    }
    for (int i = 0; i < 3 * g; ++i) {
        int number;
        // For g = 5 and n = 30 the last group starts at button 10 with 30 - 5 + 1 + 10 - 10 = 26
        // and ends at 30.
        if (i < g)
            number = i + 1;
        else if (i < 2 * g)
            number = centreStart + i - g;
        else
            number = n - g + 1 + i - 2 * g;
        QPushButton *button = m_pageButtons.at(i);
        button->setText(QString::number(number));
        button->setChecked(number == c);
        button->setProperty("currentPage", number == c ? "true" : "false");
        button->show();
    }
}

bool CFlipOverWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The arrows may ask for page 0 or one past the end; goTo() clamps that back to the current
    // page. A page button's target is read from its text, so the text must stay a plain number.
    if (event->type() == QEvent::MouseButtonRelease) {
        int target = 0;
        if (watched == ui->btnPrev)
            target = m_currentPage - 1;
        else if (watched == ui->btnNext)
            target = m_currentPage + 1;
        else if (auto *button = qobject_cast<QPushButton *>(watched);
                 button && m_pageButtons.contains(button))
            target = button->text().toInt();
        else
            return QWidget::eventFilter(watched, event);
        // The release is consumed, so the button would stay drawn pressed.
        static_cast<QPushButton *>(watched)->setDown(false);
        // Because QPushButton does not see the release, it does not toggle its own check:
        // refreshButtons() alone decides which page is checked, and a click on the current page
        // leaves it checked.
        goTo(target, true);
        return true;
    }
    if (watched == ui->pageLineEdit && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An empty field reads as 0, which the clamp turns into page 1.
            setCurrentPage(ui->pageLineEdit->text().toInt(), true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
