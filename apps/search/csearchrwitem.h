// A task hit of the search page: the task's state icon, its title with the
// keyword coloured and the path "project > task group". A click on the icon
// or the title opens the task once the service allows it; a click on the
// path opens the project or company. Each click acts only on the answer to
// its own request: two rows of one task never both open it.
//
// GUI thread only.
#pragma once

#include <data/csearchmanager.h>

#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class Highlighter;
class QLabel;
class QTextEdit;

class CSearchRwItem : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchRwItem(QWidget *parent = nullptr);

    virtual void setData(const QString &keyword, const SearchTaskRecord &hit);

    const SearchTaskRecord &hit() const { return m_hit; }
    QTextEdit *titleEdit() const { return m_title; }
    QLabel *statusIcon() const { return m_status; }
    QLabel *pathLabel() const { return m_path; }
    QString pathText() const;

public slots:
    void onResponseIsGoIntoItem(qlonglong itemId, int code);
    void onResponseIsGoIntoXmItem(const QVariantMap &asked, int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row;
    QLabel *m_status;
    QTextEdit *m_title;
    QLabel *m_path;
    Highlighter *m_highlighter;
    SearchTaskRecord m_hit;
    bool m_taskPending = false;
    QVariantMap m_entryTag; // the project request this row sent, empty when none is out
};
