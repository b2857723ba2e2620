// One bubble of a bubble guide: a sentence in a speech bubble whose arrow
// sits on one side (0 left, 1 top, 2 right, 3 bottom). The bubble sizes
// itself to its text; it lets every click through to the overlay below it.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CBubGuidItem;
}

class CBubGuidItem : public QWidget
{
    Q_OBJECT
public:
    // Texts longer than this get the wider text area.
    static constexpr int kShortTextLength = 50;

    explicit CBubGuidItem(QWidget *parent = nullptr);
    ~CBubGuidItem() override;

    void setStep(int side, const QString &text);
    // The frame's "status": "left", "top", "right" or "bottom" (empty before a step).
    QString status() const;
    int textAreaMinimumWidth() const;
    QString text() const;

public slots:
    void onTextAreaChanged();

private:
    std::unique_ptr<Ui::CBubGuidItem> ui;
};
