#include <finance/claims/cfqjzwidget.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString frameStyle(const char *background)
{
    return QStringLiteral("QWidget#bkwidget{background:%1;border-top:1px solid rgb(219,219,219);"
                          "border-bottom:1px solid rgb(219,219,219);}")
        .arg(QLatin1String(background));
}

} // namespace

CFQJZWidget::CFQJZWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CFQJZWidget"));
    resize(533, 41);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("bkwidget"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    m_frame->setStyleSheet(frameStyle("rgb(248,248,248)"));
    layout->addWidget(m_frame);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(30, 1, 0, 1);
    m_time = new QLabel(QStringLiteral("2018-01-02 周二"), m_frame);
    m_time->setObjectName(QStringLiteral("label_time"));
    m_time->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#333333;background:transparent;"));
    row->addWidget(m_time);
}

void CFQJZWidget::setText(const QString &text)
{
    m_time->setText(text);
}

QString CFQJZWidget::text() const
{
    return m_time->text();
}

void CFQJZWidget::setWhiteBackground()
{
    m_frame->setStyleSheet(frameStyle("#ffffff"));
}
