// A line that says why something a dialog needs could not be read, with 重试
// beside the text. Dialogs put it under or beside their form, hidden, and
// show it when a read failed; 重试 asks again. GUI thread only.
#pragma once

#include <QMargins>
#include <QWidget>

class QLabel;
class QPushButton;

class CReadFailureRow : public QWidget
{
    Q_OBJECT
public:
    // `fillWidth`: text and button keep to the left and the row takes the
    // width it is given (under a form); otherwise it is as wide as they are
    // (beside buttons).
    explicit CReadFailureRow(QWidget *parent, const QMargins &margins = QMargins(), bool fillWidth = false);

    // Shows the row saying `reason`, or `fallback` when the service gave no text.
    void showReason(const QString &reason, const QString &fallback);
    // The reason shown, empty while the row is hidden.
    QString shownReason() const;

signals:
    void retryClicked();

private:
    QLabel *m_text;
    QPushButton *m_retry;
};
