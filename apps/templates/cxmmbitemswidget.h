// CXmmbItemsWidget: the templates of the chosen category as a flowing grid
// of cards, with a loading page while the list is fetched and a no-data page
// for an empty system category. In the member's own kind the first card
// creates a template in the category shown. Cards are kept by template id
// and updated in place; a list for another category or one that arrives
// while the grid is hidden changes nothing. Answers only mark the grid
// dirty: one rebuild runs per burst, from the event loop, never while
// painting. GUI thread only.
#pragma once

#include <QMap>
#include <QWidget>

class CLoadingBaseWidget;
class CScrollWidget;
class CXmmbItem;

class CXmmbItemsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CXmmbItemsWidget(QWidget *parent = nullptr);

    void setKind(int kind);
    void showCategory(qint64 categoryId);

    int kind() const { return m_kind; }
    qint64 currentCategory() const { return m_categoryId; }
    CLoadingBaseWidget *loadingWidget() const { return m_loading; }
    CScrollWidget *scrollWidget() const { return m_scroll; }
    // The cards in their places, the create card first in the own kind.
    QList<CXmmbItem *> cards() const;
    CXmmbItem *card(qint64 templateId) const { return m_cards.value(templateId); }
    int refreshCount() const { return m_refreshCount; }

public slots:
    void onResponseGetXmmbList(qint64 categoryId);
    void onResponseEditXmmb(qint64 templateId, qint64 categoryId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRefresh();
    void refreshCards();
    void clearCards();
    void requestTemplates();

    int m_kind = 0;
    qint64 m_categoryId = 0;
    QMap<qint64, CXmmbItem *> m_cards;
    QList<CXmmbItem *> m_order;
    bool m_refreshPending = false;
    bool m_refreshQueued = false;
    int m_refreshCount = 0;
    CLoadingBaseWidget *m_loading = nullptr;
    CScrollWidget *m_scroll = nullptr;
};
