/*
 * Puts one label inside a framed band and lets the caller change the label's text and the band's
 * colour. The colour hangs on a dynamic property of the frame, which the style sheet's selector
 * matches.
 */
#include <finance/claims/cfqjzwidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVariant>

namespace {

// The header's looks: the white band by the frame's property.
const char kStyle[] = R"(
CFQJZWidget QWidget#bkwidget { background: rgb(248,248,248); border-top: 1px solid rgb(219,219,219); border-bottom: 1px solid rgb(219,219,219); }
CFQJZWidget QWidget#bkwidget[white="true"] { background: #ffffff; }
CFQJZWidget QLabel#label_time { font: 14px "微软雅黑"; color: #333333; background: transparent; }
)";

} // namespace

CFQJZWidget::CFQJZWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CFQJZWidget"));
    setStyleSheet(QString::fromUtf8(kStyle));
    resize(533, 41);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("bkwidget"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_frame);
    auto *row = new QHBoxLayout(m_frame);
    // The one-pixel margins above and below keep the label off the band's border lines.
    row->setContentsMargins(30, 1, 0, 1);
    m_time = new QLabel(QStringLiteral("2018-01-02 周二"), m_frame);
    m_time->setObjectName(QStringLiteral("label_time"));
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

// One way only: nothing here turns the band grey again, and a repeated call returns before any
// restyling.
void CFQJZWidget::setWhiteBackground()
{
    if (m_frame->property("white").toBool())
        return;
    m_frame->setProperty("white", true);
    // Restyled only when it had been styled already.
    if (m_frame->testAttribute(Qt::WA_WState_Polished)) {
        // Qt does not match property selectors anew when a property changes, so the style is taken
        // off and applied again.
        m_frame->style()->unpolish(m_frame);
        m_frame->style()->polish(m_frame);
    }
}
