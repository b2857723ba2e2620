/*
 * Lays out the load-more row and switches it between its text and its spinner. The spinner itself
 * holds the loading state: setLoading starts or stops it, isLoading asks it, and bodyPressed uses
 * that to send one request at a time.
 */
#include <projects/home/cjzgdxmitem.h>

#include <widgets/lists/cspinner.h>

#include <QHBoxLayout>
#include <QLabel>

CJzgdXmItem::CJzgdXmItem(QWidget *parent)
    : ProjectTreeRow("CJzgdXmItem", Form {"widget", 48, 48}, parent)
{
    resize(289, 48);
    row()->setSpacing(8);
    row()->setContentsMargins(70, 0, 70, 1);
    m_mark = new QWidget(body());
    m_mark->setObjectName(QStringLiteral("widget_jzgd"));
    m_mark->setFixedWidth(10);
    auto *markIcon = new QLabel(m_mark);
    markIcon->setObjectName(QStringLiteral("msgLabel"));
    markIcon->setGeometry(0, 20, 10, 8);
    m_name = new QLabel(QStringLiteral("加载更多"), body());
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setAlignment(Qt::AlignCenter);
    m_spinner = new CSpinner(32, body());
    m_spinner->setObjectName(QStringLiteral("label_loading"));
    m_spinner->setFixedSize(32, 32);
    m_spinner->hide();
    m_spinner->stop();
    row()->addStretch();
    row()->addWidget(m_mark);
    row()->addWidget(m_name, 1);
    row()->addWidget(m_spinner, 0, Qt::AlignCenter);
    row()->addStretch();
}

// The three widgets are switched together, so the row shows either mark and text or the spinner.
void CJzgdXmItem::setLoading(bool loading)
{
    m_mark->setVisible(!loading);
    m_name->setVisible(!loading);
    m_spinner->setVisible(loading);
    if (loading)
        m_spinner->start();
    else
        m_spinner->stop();
}

bool CJzgdXmItem::isLoading() const
{
    return m_spinner->isStarted();
}

bool CJzgdXmItem::bodyPressed()
{
    // A press while the page is on its way asks for nothing more.
    if (!isLoading()) {
        // Set before the signal goes out, so that a receiver which answers at once finds the
        // loading state already on and can end it.
        setLoading(true);
        emit signal_jzgdclicked(m_companyId);
    }
    return true;
}
