// The new-project dialog's template chooser shows this library's template
// cards: this library links the chooser's, not the other way round, so it
// hands the chooser its card maker when the program starts.
#include <app/createdialogs/cxmmbswidget.h>
#include <apps/templates/cxmmbitem.h>

namespace {

QWidget *makeChooserCard(const TemplateInfo &info, qint64 categoryId, bool current, CXmmbZuWidget *group)
{
    auto *card = new CXmmbItem;
    // The chooser's group holds a few cards: each carries the cards' looks.
    card->setStyleSheet(CXmmbItem::cardStyleSheet());
    card->setTemplateData(info.id, categoryId, info.imag);
    card->setTemplateName(info.name);
    // Read-only like a system template: no move button, details without editing.
    card->setKind(1);
    card->setChooserMode(true);
    if (current)
        card->setSelected(true);
    QObject::connect(card, &CXmmbItem::signal_xmmbselected, group, &CXmmbZuWidget::signal_xmmbselected);
    return card;
}

const bool g_registered = [] {
    CXmmbZuWidget::setCardMaker(makeChooserCard);
    return true;
}();

} // namespace
