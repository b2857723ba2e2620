// Small window classes of the widget tests, standing in for the feature
// windows that ShowWidgetByName opens in the client.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QCloseEvent>
#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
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

// A form drawn inside the shade that chooses no field itself. Its fields,
// top to bottom in its tab order, are the kinds `fields` names as it is made:
// "line", "text" (a text box), "readonly" (a shown value), "disabled",
// "hidden", "completer" (a line whose list opens on focus), "button",
// "readonlytext". Each is named f0, f1, ... by its place.
class TestFormDialog : public CUserDialog
{
    Q_OBJECT
public:
    static inline QStringList fields;

    explicit TestFormDialog(QWidget *parent = nullptr)
        : CUserDialog(parent)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(300, 40 + 50 * fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const QString &kind = fields.at(i);
            QWidget *field = nullptr;
            if (kind == QLatin1String("button")) {
                field = new QPushButton(QStringLiteral("选择"), this);
            } else if (kind == QLatin1String("text") || kind == QLatin1String("readonlytext")) {
                auto *text = new QTextEdit(this);
                text->setReadOnly(kind == QLatin1String("readonlytext"));
                field = text;
            } else {
                auto *line = new QLineEdit(this);
                line->setReadOnly(kind == QLatin1String("readonly"));
                line->setEnabled(kind != QLatin1String("disabled"));
                if (kind == QLatin1String("completer"))
                    line->setCompleter(new QCompleter(QStringList {QStringLiteral("陈晓")}, line));
                field = line;
            }
            field->setObjectName(QStringLiteral("f%1").arg(i));
            field->setGeometry(20, 20 + 50 * i, 260, 40);
            field->setVisible(kind != QLatin1String("hidden"));
        }
    }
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
