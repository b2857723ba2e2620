// Row widgets of the list tests: a checkable row as the client's table rows
// are, and a highlight-only row.
#pragma once

#include <widgets/lists/iselectableitem.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QWidget>

class TestCheckRow : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit TestCheckRow(int mode = 1, bool locked = false, QWidget *parent = nullptr)
        : QWidget(parent)
        , box(new QCheckBox(this))
        , m_mode(mode)
        , m_locked(locked)
    {
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(box);
        // Locking stops only the user's clicks: setSelected still changes a locked row, so
        // skipping locked rows is left to the caller.
        box->setEnabled(!locked);
        // QCheckBox::clicked fires for user clicks but not for setChecked, so a change made by
        // setSelected with notify false sends no signal.
        connect(box, &QCheckBox::clicked, this, &TestCheckRow::signal_checkstatechanged);
    }

    void setSelected(bool selected, bool notify) override
    {
        box->setChecked(selected);
        // Counts calls, not changes: selecting an already selected row adds one too.
        ++setCalls;
        if (notify)
            emit signal_checkstatechanged(selected);
    }
    bool isSelected() override { return box->isChecked(); }
    int selectMode() override { return m_mode; }
    bool isSelectLocked() override { return m_locked; }

    QCheckBox *box;
    int setCalls = 0;

signals:
    void signal_checkstatechanged(bool checked);

private:
    int m_mode;
    bool m_locked;
};

class TestHighlightRow : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setSelected(bool selected, bool) override { highlighted = selected; }
    // Stays true even after setSelected(false); the last value given is kept in highlighted
    // instead.
    bool isSelected() override { return true; }
    bool highlighted = false;
};
