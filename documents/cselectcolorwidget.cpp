/*
 * Lets the user pick a colour tag for the document last given to setTarget(). A row calls
 * setTarget() and then toggleBeside(); a colour button goes through the mapper to
 * onColorClicked(), which notes the document, sends the tag and hides the popup. The noted ids
 * later decide whether a refusal is reported here. The popup also closes on outside presses,
 * reported by the capture manager, and on events that dismiss popups.
 */
#include "cselectcolorwidget.h"
#include "ui_cselectcolorwidget.h"

#include <data/documents/cdocumentcenter.h>
#include <platform/windowlooks/stacking.h>
#include <platform/windowlooks/translucency.h>
#include <widgets/ctools.h>
#include <widgets/popupdismissal.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalMapper>

CSelectColorWidget::CSelectColorWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CSelectColorWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    translucency::makeTranslucent(this);
    setWindowTitle(QStringLiteral("颜色选择器"));
    // The manager is given this object itself, so the destructor has to remove it again.
    CCapturerManager::instance()->addHandler(this);
    auto *mapper = new QSignalMapper(this);
    // Tags run against the button names: btnC1 sends 6 and btnC6 sends 1, while btnC0 sends 0.
    const QList<QPair<QPushButton *, int>> buttons {{ui->btnC1, 6}, {ui->btnC2, 5}, {ui->btnC3, 4},
        {ui->btnC4, 3}, {ui->btnC5, 2}, {ui->btnC6, 1}, {ui->btnC0, 0}};
    for (const auto &button : buttons) {
        connect(button.first, &QPushButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(button.first, button.second);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &CSelectColorWidget::onColorClicked);
    connect(CDocumentCenter::instance(), &CDocumentCenter::signal_response_updatefilecolortagfailed, this,
        [this](qlonglong arcId, const QString &message) {
            // Only the changes this picker asked for.
            if (m_sentIds.remove(arcId))
                CTools::showTip(message);
        });
}

CSelectColorWidget::~CSelectColorWidget()
{
    CCapturerManager::instance()->removeHandler(this);
}

void CSelectColorWidget::setTarget(qint64 documentId, int currentTag)
{
    m_documentId = documentId;
    m_currentTag = currentTag;
}

void CSelectColorWidget::toggleBeside(QWidget *cell)
{
    if (isVisible()) {
        hide();
        return;
    }
    // For a cell 40 pixels high the popup starts 30 below the cell's top, overlapping its last 10.
    move(cell->mapToGlobal(QPoint(0, 0)) + QPoint(20, cell->height() - 10));
    // A parentless tool window would be placed under the active window.
    stacking::keepAbove(this, cell->window());
    show();
    raise();
}

void CSelectColorWidget::onColorClicked(int tag)
{
    // Noted before the request goes out, so a refusal is recognised however early it arrives.
    m_sentIds.insert(m_documentId);
    CDocumentCenter::instance()->setColorTag(0, m_documentId, tag);
    hide();
}

void CSelectColorWidget::handleCapturedWindow(QWidget *target)
{
    if (!isVisible())
        return;
    if (target && (target == this || isAncestorOf(target) || target->window() == this))
        return;
    // A press on a row's colour cell toggles the picker itself on release.
    for (QWidget *widget = target; widget; widget = widget->parentWidget()) {
        // Without this exception the press would hide the picker and the release would open it
        // again.
        if (widget->objectName() == QLatin1String("widget_tag"))
            return;
    }
    hide();
}

bool CSelectColorWidget::event(QEvent *event)
{
    if (dismissesPopup(event))
        hide();
    return QWidget::event(event);
}

void CSelectColorWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    // The white body leaves a 4 pixel margin for the shadow rings below.
    body.addRoundedRect(QRectF(4, 4, width() - 8, height() - 8), 8, 8);
    painter.fillPath(body, Qt::white);
    const int alphas[] = {20, 15, 10, 5};
    // Rings go outwards and fade: inset 4 with alpha 20 first, inset 1 with alpha 5 last.
    for (int ring = 0; ring < 4; ++ring) {
        const int inset = 4 - ring;
        painter.setPen(QColor(0, 0, 0, alphas[ring]));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(inset, inset, width() - 2 * inset, height() - 2 * inset), 8, 8);
    }
    QWidget::paintEvent(event);
}
