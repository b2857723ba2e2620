/*
 * Shows a text in a frameless window shrunk to its label and centred on the main window. The
 * constructor builds the label and then calls showText(), which can be called again to change
 * text, size and place together. The window closes by itself only after setAutoClose(true).
 * placeOnReference() is a free function, so other dialogs can be centred the same way.
 */
#include "ctippopwidget.h"

#include <platform/windowlooks/translucency.h>
#include <widgets/cwidgetmanager.h>

#include <QHBoxLayout>
#include <QLabel>

// The anchor counts only while there is no main window; with neither, the window is not moved. A
// reference at (20, 10) of 800 by 600 puts a 100 by 40 window at (370, 290).
void placeOnReference(QWidget *window, QWidget *anchor)
{
    QWidget *reference = CWidgetManager::instance()->mainWindow();
    if (!reference)
        reference = anchor;
    if (!reference)
        return;
    window->move(reference->pos()
        + QPoint((reference->width() - window->width()) / 2, (reference->height() - window->height()) / 2));
}

CTipPopWidget::CTipPopWidget(const QString &text, bool modal, QWidget *anchor, bool wide)
    : QDialog(nullptr)
    , m_wide(wide)
    , m_extraWidth(wide ? 30 : 10)
    , m_minHeight(wide ? 40 : 30)
    , m_anchor(anchor)
{
    initUi();
    showText(text, modal);
}

CTipPopWidget::~CTipPopWidget()
{
    // Deleting a child takes it off its parent, so QWidget's destructor does not delete the label
    // a second time.
    delete m_label;
}

void CTipPopWidget::initUi()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    translucency::makeTranslucent(this, QColor(105, 105, 105));
    setStyleSheet(QStringLiteral("QLabel{background-color: rgba(0, 0, 0, 150);border-radius:5px;"
                                 "color: rgb(255, 255, 255);font: %1 %2pt;}")
                      .arg(m_fontArg1)
                      .arg(m_fontArg2));
    m_label = new QLabel(this);
    // Tips often carry the service's own text: never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    connect(&m_timer, &QTimer::timeout, this, &CTipPopWidget::onTimeOut);
}

void CTipPopWidget::showText(const QString &text, bool modal)
{
    setModal(modal);
    m_label->setText(text);
    m_label->adjustSize();
    // A label 80 wide gets a minimum of 110 by 40 when wide, 90 by 30 otherwise; the second
    // adjustSize() then applies it.
    m_label->setMinimumSize(m_label->width() + m_extraWidth, m_minHeight);
    m_label->adjustSize();
    setMinimumSize(m_label->size());
    setMaximumSize(m_label->size());
    resize(m_label->size());
    placeOnReference(this, m_anchor);
}

void CTipPopWidget::setAutoClose(bool autoClose)
{
    if (autoClose)
        m_timer.start(2000);
    else
        m_timer.stop();
}

void CTipPopWidget::setLightStyle()
{
    // A style sheet set on the label itself wins over the dialog's, so the dark look from initUi()
    // gives way.
    m_label->setStyleSheet(QStringLiteral("QLabel{background-color: #fcfddd;border:1px solid #dbdbdb;"
                                          "color: #888888;border-radius:5px;font: %1 %2pt;}")
                               .arg(m_fontArg1)
                               .arg(m_fontArg2));
}

QString CTipPopWidget::text() const
{
    return m_label->text();
}

void CTipPopWidget::onTimeOut()
{
    m_timer.stop();
    close();
}
