#include <app/guide/cguidewidget.h>

#include "ui_cguidewidget.h"
#include <app/guide/tutorialhotspots.h>

#include <app/mainpages/mainwindowhooks.h>
#include <core/screenpictures.h>
#include <platform/windowlooks/translucency.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

CGuideWidget *g_current = nullptr;

void place(QLabel *label, const tutorial::Box &box)
{
    label->move(box.x, box.y);
    label->setFixedSize(box.w, box.h);
}

} // namespace

CGuideWidget *CGuideWidget::instance()
{
    if (!g_current)
        g_current = new CGuideWidget(mainwindowhooks::window());
    return g_current;
}

CGuideWidget *CGuideWidget::current()
{
    return g_current;
}

CGuideWidget::CGuideWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CGuideWidget>())
{
    ui->setupUi(this);
    for (QLabel *label :
        {ui->labelXyb, ui->labelTcjc, ui->labelClose, ui->labelStep1, ui->labelStep2, ui->labelStep3}) {
        label->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
        label->installEventFilter(this);
    }
    // The picture is drawn here rather than as the frame's border image: a
    // style sheet's picture goes to Qt's pixmap cache and stays there after
    // the window hides. The frame shows nothing but the picture.
    ui->bkWidget->setStyleSheet(
        QStringLiteral("QWidget#bkWidget{border:0px solid #ffffff;border-radius:5px;}"));
    ui->bkWidget->installEventFilter(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(1);
    // Where windows are not composed it is white, which the veil greys.
    translucency::makeTranslucent(this);
    setAutoFillBackground(true);
    // The fill is clear: the veil's own colour dims the main window below.
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    for (int i = 1; i <= tutorial::kPageCount; ++i)
        m_pictures << QStringLiteral(":/style/blue/guide/873_546/xsjc_%1.png").arg(i);
    for (int i = 1; i <= tutorial::kPageCount; ++i)
        m_pictures << QStringLiteral(":/style/blue/guide/1200_800/xsjc_%1.png").arg(i);
}

CGuideWidget::~CGuideWidget()
{
    if (g_current == this)
        g_current = nullptr;
}

QString CGuideWidget::picture() const
{
    return m_pictures.value(m_smallMode ? m_step : tutorial::kPageCount + m_step);
}

QLabel *CGuideWidget::hotspot(const QString &name) const
{
    return findChild<QLabel *>(name);
}

void CGuideWidget::startGuide()
{
    show();
    m_step = 0;
    const tutorial::ModeSpots &mode = height() < kLargeHeight ? tutorial::kSmall : tutorial::kLarge;
    m_smallMode = &mode == &tutorial::kSmall;
    ui->bkWidget->setFixedSize(mode.width, mode.height);
    preparePicture();
}

void CGuideWidget::onBtnNextClicked()
{
    // The next hotspot is hidden on the last picture; never step past it.
    if (m_step + 1 < tutorial::kPageCount)
        showStep(m_step + 1);
}

void CGuideWidget::showStep(int step)
{
    m_step = step;
    preparePicture();
}

void CGuideWidget::preparePicture()
{
    ui->labelClose->hide();
    ui->labelStep1->hide();
    ui->labelStep2->hide();
    ui->labelStep3->hide();
    ui->labelTcjc->show();
    ui->labelXyb->show();
    layoutPicture();
}

void CGuideWidget::layoutPicture()
{
    // Read while the tour shows only: a hidden window keeps no picture.
    if (isVisible()) {
        m_shown = screenpictures::load(picture());
        ui->bkWidget->update();
    }
    const tutorial::ModeSpots &mode = m_smallMode ? tutorial::kSmall : tutorial::kLarge;
    const tutorial::PageSpots &page = mode.pages[m_step];
    if (page.next.w > 0)
        place(ui->labelXyb, page.next);
    else
        ui->labelXyb->hide();
    if (page.leave.w > 0)
        place(ui->labelTcjc, page.leave);
    if (m_step == 0) {
        ui->labelTcjc->hide();
        place(ui->labelClose, mode.close);
        QLabel *jumps[3] = {ui->labelStep1, ui->labelStep2, ui->labelStep3};
        for (int i = 0; i < 3; ++i) {
            place(jumps[i], mode.jumps[i]);
            jumps[i]->show();
        }
        ui->labelClose->show();
    }
}

void CGuideWidget::endTour()
{
    close();
    if (g_current == this)
        g_current = nullptr;
}

bool CGuideWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->bkWidget && event->type() == QEvent::Paint) {
        QPainter painter(ui->bkWidget);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(ui->bkWidget->rect(), m_shown);
        return true;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    if (watched == ui->labelXyb) {
        onBtnNextClicked();
    } else if (watched == ui->labelTcjc || watched == ui->labelClose) {
        endTour();
    } else if (watched == ui->labelStep1 || watched == ui->labelStep2 || watched == ui->labelStep3) {
        const int jump = watched == ui->labelStep1 ? 0 : watched == ui->labelStep2 ? 1 : 2;
        showStep(tutorial::kJumpTargets[jump]);
    } else {
        return QWidget::eventFilter(watched, event);
    }
    event->accept();
    return true;
}

void CGuideWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        endTour();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The button drawn on the picture: the next one, or on the last
        // picture the end of the tour.
        if (!ui->labelXyb->isHidden())
            onBtnNextClicked();
        else
            endTour();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CGuideWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    preparePicture();
}

void CGuideWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown.isNull())
        layoutPicture();
}

void CGuideWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = QPixmap();
    // After the hide has run to its end: the window is let go only if it
    // stays hidden.
    QTimer::singleShot(0, this, &CGuideWidget::releaseWindow);
}

void CGuideWidget::releaseWindow()
{
    // A hidden top-level keeps its backing store, a full window's worth of
    // pixels; destroying the native window frees it, and the next show()
    // makes both again.
    if (!isVisible() && testAttribute(Qt::WA_WState_Created))
        destroy(true, true);
}
