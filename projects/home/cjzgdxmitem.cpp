#include <projects/home/cjzgdxmitem.h>

#include <widgets/cspinner.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CJzgdXmItem::CJzgdXmItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CJzgdXmItem"));
    resize(289, 48);
    setStyleSheet(
        QStringLiteral("QWidget#widget{background-color:#ffffff;border-bottom:1px solid #dbdbdb;}"
                       "QWidget#widget:hover{background-color:#f8f8f8;}"
                       "QLabel#label_name{font:14px \"微软雅黑\";color:#666666;background:transparent;}"
                       "QLabel#label_name:hover{color:#409cf2;}QLabel#label_name:disabled{color:#999999;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("widget"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setFixedHeight(48);
    outer->addWidget(m_body);
    auto *row = new QHBoxLayout(m_body);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(8);
    row->setContentsMargins(70, 0, 70, 1);
    m_mark = new QWidget(m_body);
    m_mark->setObjectName(QStringLiteral("widget_jzgd"));
    m_mark->setFixedWidth(10);
    auto *markIcon = new QLabel(m_mark);
    markIcon->setObjectName(QStringLiteral("msgLabel"));
    markIcon->setGeometry(0, 20, 10, 8);
    markIcon->setStyleSheet(QStringLiteral("image: url(:/style/blue/zksq/icon_jz.png);"));
    m_name = new QLabel(QStringLiteral("加载更多"), m_body);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setCursor(Qt::PointingHandCursor);
    m_name->setAlignment(Qt::AlignCenter);
    m_spinner = new CSpinner(32, m_body);
    m_spinner->setObjectName(QStringLiteral("label_loading"));
    m_spinner->setFixedSize(32, 32);
    m_spinner->hide();
    m_spinner->stop();
    row->addStretch();
    row->addWidget(m_mark);
    row->addWidget(m_name, 1);
    row->addWidget(m_spinner, 0, Qt::AlignCenter);
    row->addStretch();
    m_body->installEventFilter(this);
}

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

bool CJzgdXmItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_body || event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    // A press while the page is on its way asks for nothing more.
    if (!isLoading()) {
        setLoading(true);
        emit signal_jzgdclicked(m_companyId);
    }
    return true;
}
