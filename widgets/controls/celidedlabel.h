// A label that shows its text cut with an ellipsis on the right to fit its
// width, with the whole text as tool tip; it re-cuts 50 ms after a resize.
//
// The texts are names typed by people, never markup: the label and its tool
// tip show them as written, even where Qt would take them for rich text
// ("<b>王</b>", "<img src=x>"). The tool tip property keeps the whole text
// unchanged, since callers read the name back from it.
#pragma once

#include <widgets/lists/linelabel.h>

#include <QFont>
#include <QLabel>

class QTimer;

class CElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget *parent = nullptr);
    ~CElidedLabel() override;

    void setElidedText(const QString &text);

    // QLabel's hints, measured once per cut (LineLabelHint): a refilled
    // row's names are cut anew for every row.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

private slots:
    void onTimer();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTimer *m_timer;
    bool m_eliding = false;
    // The last cut: of that whole text at that width in that font.
    QString m_cut;
    QString m_cutSource;
    QFont m_cutFont;
    int m_cutWidth = -1;
    mutable LineLabelHint m_hint;
};
