// CXjzmWidget: the dialog "新建账目": three pages, expenditure, income and
// contract amount, each an entry editor for a new entry. The service makes
// the entries: as soon as the dialog knows a cached project it asks for three
// draft entries, one after the other, and hands them to the pages in tab
// order; a failed draft stops the chain. Saving a page updates its draft and
// closes the dialog; the other drafts stay as the service keeps them.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>
#include <widgets/dialogs/cuserdialog.h>

#include <QMap>
#include <QVariant>
#include <QVariantMap>

class CBjzmWidget;
class QPushButton;
class QStackedWidget;

class CXjzmWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CXjzmWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 projectId);

    CBjzmWidget *page(int index) const;
    QPushButton *tabButton(int index) const { return m_tabs.value(index); }
    int currentIndex() const;
    int draftCount() const { return m_drafts; }

public slots:
    void onButtonClicked(int index);
    void onBjPageBtnClicked(qint64 code);
    void onResponseCreateTmpzm(qint64 projectId, bool ok, const TaskAccountBO &draft);

private:
    void initPages();

    qint64 m_projectId = 0;
    int m_drafts = 0;
    QMap<int, QPushButton *> m_tabs;
    QStackedWidget *m_stack;
};
