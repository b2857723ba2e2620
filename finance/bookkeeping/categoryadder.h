// Adding an expense category from a name box, as the category dialog and the
// picker's popup both do: the name is trimmed, an empty one is ignored (the
// box keeps it), a name the project already uses for that kind is refused
// with "分类名称重复", any other is sent. The success tip waits for the
// service: "添加费用类型成功" when it accepted, its own message when it
// refused. The box is cleared whenever the name was checked, so that a
// second press sends nothing while the first waits; a name the service
// refused (or never answered) comes back into its box, unless something new
// was typed there meanwhile, and the project's categories are asked again.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The service's message of a refusal, or the fallback when it gave none
// (or no reply came).
QString refusalText(const QString &message, const QString &fallback);

// The add row of both forms: the name box "flmcLineEdit" (at most 10
// characters, never half of one that takes two, its text `textPadding` px
// from the edge) and "保存" beside it, in a row of no spacing whose margins
// the form sets.
QWidget *categoryAddRow(
    QWidget *parent, const char *objectName, int textPadding, QLineEdit **nameBox, QPushButton **save);

class CategoryAdder : public QObject
{
    Q_OBJECT
public:
    explicit CategoryAdder(QObject *parent);

    // kind: 1 expenditure, 2 income.
    void addFrom(QLineEdit *box, qint64 projectId, int kind);

private:
    struct Sent
    {
        QPointer<QLineEdit> box;
        QString typed;
    };

    void onReply(qint64 projectId, bool ok, const QString &message);

    // Requests of this adder not yet answered, by project id, oldest first.
    QMap<qint64, QList<Sent>> m_pending;
};
