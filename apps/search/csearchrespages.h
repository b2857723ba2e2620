// The four result pages of the search page, one per kind of hit:
//
//   page              hits                     sort (index 0, 1)          filter
//   CSearchXmtdPage   projects and companies   newest, oldest created     none
//   CSearchRwPage     tasks                    newest, oldest created     all, completed, open
//   CSearchWjPage     files                    latest, earliest change    all, project, own drive, company
//   CSearchTxlPage    contacts and groups      none (reply order)         all, persons, groups
//
// Rows: projects 60 pixels, tasks 80, files 60, contacts 80. A contact row
// is keyed by person, project and chat group together, so a person and a
// chat group with one id are two rows.
//
// GUI thread only.
#pragma once

#include <apps/search/csearchrespage.h>

class QComboBox;

class CSearchXmtdPage : public CSearchResPage
{
    Q_OBJECT
public:
    explicit CSearchXmtdPage(QWidget *parent = nullptr);
    QComboBox *sortBox() const { return m_sort; }

public slots:
    void onResponseSearchQjXmtd(const QVariant &tag);
    void onComboBoxCurrentIndexChanged(int index);

protected:
    void sendSearch(const QString &keyword) override;
    void rebuild() override;

private:
    QComboBox *m_sort;
};

class CSearchRwPage : public CSearchResPage
{
    Q_OBJECT
public:
    explicit CSearchRwPage(QWidget *parent = nullptr);
    QComboBox *sortBox() const { return m_sort; }
    QComboBox *filterBox() const { return m_filter; }

public slots:
    void onResponseSearchQjRw(const QVariant &tag);
    void onSortCurrentIndexChanged(int index);
    void onFliterCurrentIndexChanged(int index);

protected:
    void sendSearch(const QString &keyword) override;
    void rebuild() override;

private:
    QComboBox *m_sort;
    QComboBox *m_filter;
};

class CSearchWjPage : public CSearchResPage
{
    Q_OBJECT
public:
    explicit CSearchWjPage(QWidget *parent = nullptr);
    QComboBox *sortBox() const { return m_sort; }
    QComboBox *filterBox() const { return m_filter; }

public slots:
    void onResponseSearchQjWd(const QVariant &tag);
    void onSortCurrentIndexChanged(int index);
    void onFliterCurrentIndexChanged(int index);

protected:
    void sendSearch(const QString &keyword) override;
    void rebuild() override;

private:
    QComboBox *m_sort;
    QComboBox *m_filter;
};

class CSearchTxlPage : public CSearchResPage
{
    Q_OBJECT
public:
    explicit CSearchTxlPage(QWidget *parent = nullptr);
    QComboBox *filterBox() const { return m_filter; }

public slots:
    void onResponseSearchQjLxr(const QVariant &tag);
    void onFliterCurrentIndexChanged(int index);

protected:
    void sendSearch(const QString &keyword) override;
    void rebuild() override;

private:
    QComboBox *m_filter;
};
