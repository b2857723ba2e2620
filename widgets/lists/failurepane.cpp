/*
 * Builds a column with a wrapped reason and a flat link button, held at mid height by a stretch
 * above and below. A click is passed on as the pane's own signal; the pane neither retries nor
 * changes its text itself.
 */
#include <widgets/lists/failurepane.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FailurePane::FailurePane(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("failurePane"));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("failLabel"));
    // A reason may come from the service: shown as it is, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#999999;"));
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    m_retry = makeRetryButton(this);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &FailurePane::retryClicked);
}

// The label keeps the plain text format set in the constructor, so tags in a new reason also show
// as characters.
void FailurePane::setText(const QString &text)
{
    m_text->setText(text);
}

QString FailurePane::text() const
{
    return m_text->text();
}

// Only creates and styles the button. A caller outside the pane must connect its click itself, and
// owns the button if it passes no parent.
QPushButton *FailurePane::makeRetryButton(QWidget *parent, const QString &words)
{
    auto *retry = new QPushButton(words, parent);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:#409cf2;"
                                        "font:14px \"微软雅黑\";}QPushButton:hover{color:#73bbff;}"));
    return retry;
}
