// Small window classes of the widget tests, standing in for the feature
// windows that ShowWidgetByName opens in the client.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QCloseEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

// A frameless top-level window that drags itself by any free area, as the
// client's main and login windows do.
class TestFramelessWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TestFramelessWindow(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
        resize(800, 600);
    }

    bool refuseClose = false;
    int closeEvents = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_offset = event->globalPos() - pos();
            event->accept();
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton) {
            move(event->globalPos() - m_offset);
            event->accept();
        }
    }
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }

private:
    QPoint m_offset;
};

class TestDialogA : public CUserDialog
{
    Q_OBJECT
public:
    explicit TestDialogA(QWidget *parent = nullptr)
        : CUserDialog(parent)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(300, 200);
    }
};

// A dialog drawn inside the shade that gives its name field the focus as
// it is made, as the new-folder dialog does.
class TestNameDialog : public CUserDialog
{
    Q_OBJECT
public:
    explicit TestNameDialog(QWidget *parent = nullptr)
        : CUserDialog(parent)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(300, 120);
        field = new QLineEdit(this);
        field->setGeometry(20, 40, 260, 30);
        field->setFocus();
    }
    QLineEdit *field = nullptr;
};

class TestDialogADerived : public TestDialogA
{
    Q_OBJECT
public:
    using TestDialogA::TestDialogA;
};

class TestDialogB : public CUserDialog
{
    Q_OBJECT
public:
    explicit TestDialogB(QWidget *parent = nullptr)
        : CUserDialog(parent)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(200, 100);
    }
};

// A modal dialog that is a window of its own (the task dialog, a new
// project), from which further dialogs are opened.
class TestDialogWindow : public CUserDialog
{
    Q_OBJECT
public:
    explicit TestDialogWindow(QWidget *parent = nullptr)
        : CUserDialog(parent)
    {
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        resize(400, 300);
    }
};

// Another dialog window, opened over the first.
class TestDialogWindowOver : public TestDialogWindow
{
    Q_OBJECT
public:
    using TestDialogWindow::TestDialogWindow;
};

// A plain widget window (not a CUserDialog), placed by the registry.
class TestPlainPopup : public QWidget
{
    Q_OBJECT
public:
    explicit TestPlainPopup(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        resize(100, 50);
    }
};
