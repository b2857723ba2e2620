/*
 * Shows three clickable rows and opens the name dialog for the kind chosen. The owner sets the
 * target first and then pops the window up; a mouse release on a row reaches the event filter,
 * which maps the row to a file suffix and passes it on with the stored target. Loss of activation
 * and other dismissing events are caught in event() and only hide the window.
 */
#include "ccreatefilewidget.h"
#include "ui_ccreatefilewidget.h"

#include "cnewfolderwidget.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/keyboard/keyclicks.h>
#include <widgets/popupdismissal.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kShadow = 5;

} // namespace

CCreateFileWidget::CCreateFileWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CCreateFileWidget)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("新建文件"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    translucency::makeTranslucent(this);
    // The rows are plain widgets without a click signal of their own, so their releases are caught
    // through this object's event filter.
    for (QWidget *row : {ui->wordWidget, ui->excelWidget, ui->folderWidget}) {
        row->setAttribute(Qt::WA_Hover);
        row->installEventFilter(this);
    }
    // A menu: the arrow keys walk the rows, Return or Enter takes one.
    new MenuRowKeys(this, {ui->wordWidget, ui->excelWidget, ui->folderWidget});
}

CCreateFileWidget::~CCreateFileWidget() = default;

void CCreateFileWidget::popUpAt(const QPoint &globalPos)
{
    QPoint place = globalPos;
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    // A point between or outside the screens belongs to none; the primary screen's work area is
    // used then.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On a work area from 0 to 1919 a
        // chooser 200 wide gets at most x = 1720, so a request for 1800 is pulled back to 1720.
        // The inner qMax keeps the upper bound from falling below the lower one when the chooser
        // is wider than the area; its left edge wins then.
        place.setX(qBound(room.left(), place.x(), qMax(room.left(), room.right() + 1 - width())));
        place.setY(qBound(room.top(), place.y(), qMax(room.top(), room.bottom() + 1 - height())));
    }
    move(place);
    show();
    // Its keys (the arrows, Return, Escape) reach it at once.
    activateWindow();
}

void CCreateFileWidget::setTarget(qint64 ownerId, qint64 folderId, const QString &rootTitle)
{
    m_ownerId = ownerId;
    m_folderId = folderId;
    m_rootTitle = rootTitle;
}

bool CCreateFileWidget::event(QEvent *event)
{
    // A click elsewhere, or another window in front, puts the chooser away.
    if (dismissesPopup(event))
        hide();
    return QWidget::event(event);
}

bool CCreateFileWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        QString suffix;
        if (watched == ui->wordWidget)
            suffix = QStringLiteral("docx");
        else if (watched == ui->excelWidget)
            suffix = QStringLiteral("xlsx");
        else if (watched != ui->folderWidget)
            return QWidget::eventFilter(watched, event);
        // For the folder row the suffix is still empty, which the name dialog takes as a request
        // for a folder.
        choose(suffix);
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CCreateFileWidget::choose(const QString &suffix)
{
    auto *dialog = qobject_cast<CNewFolderWidget *>(
        ShowWidgetByName<CNewFolderWidget>(QStringLiteral("CNewFolderWidget")));
    if (dialog)
        dialog->setup(suffix, m_ownerId, m_folderId, m_rootTitle);
}

void CCreateFileWidget::paintEvent(QPaintEvent *event)
{
    // A soft shadow: the margin darkens towards the white body.
    if (translucency::isTranslucent(this)) {
        QPainter painter(this);
        for (int i = 0; i < kShadow; ++i) {
            QColor colour(Qt::black);
            // Integer steps for i = 0 to 4 give alpha 4, 8, 12, 16 and 20, faintest at the outer
            // edge.
            colour.setAlpha(20 * (i + 1) / kShadow);
            painter.setPen(colour);
            // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width
            // and height; the extra -1 keeps each ring inside the window.
            painter.drawRect(rect().adjusted(i, i, -i - 1, -i - 1));
        }
    }
    QWidget::paintEvent(event);
}
