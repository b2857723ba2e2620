// A label that keeps a full text and, when asked (fitText), shows it elided
// on the right to fit its width. It does not re-fit by itself on a resize.
#pragma once

#include <QLabel>

class CResizeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CResizeLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    void fitText();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
};
