/*
 * Lays out a text and a retry button in one row that starts hidden and appears when showReason()
 * fills it. A click only forwards retryClicked(); the row does not hide itself.
 */
#include "creadfailurerow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CReadFailureRow::CReadFailureRow(QWidget *parent, const QMargins &margins, bool fillWidth)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_retry(new QPushButton(QStringLiteral("重试"), this))
{
    setObjectName(QStringLiteral("widgetReadFailure"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    m_text->setObjectName(QStringLiteral("labelReadFailure"));
    // The reason is shown literally, even if it contains markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("color:#999999;font:12px \"微软雅黑\";"));
    m_retry->setObjectName(QStringLiteral("btnRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#409cf2;"
                                          "font:12px \"微软雅黑\";}QPushButton:hover{color:#73bbff;}"));
    row->addWidget(m_text);
    row->addWidget(m_retry);
    if (fillWidth)
        row->addStretch(1);
    // Hidden explicitly, so showing the parent does not reveal it.
    hide();
    connect(m_retry, &QPushButton::clicked, this, &CReadFailureRow::retryClicked);
}

void CReadFailureRow::showReason(const QString &reason, const QString &fallback)
{
    m_text->setText(reason.isEmpty() ? fallback : reason);
    show();
}

QString CReadFailureRow::shownReason() const
{
    // isHidden() rather than isVisible(): the reason counts even while the dialog itself is not
    // yet shown.
    return isHidden() ? QString() : m_text->text();
}
