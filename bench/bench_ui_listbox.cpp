// A toolkit list (ui::ListBox) of 10,000 rows, once with a control per row
// and once with virtual rows (controls only near the view), against a plain
// QListView over the same texts: time to fill, to scroll from top to bottom
// page by page, and to select a row far down. Offscreen; one line per measure.
#include <platform/ui/ui.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <cstdio>

namespace {

const int kRows
    = qEnvironmentVariableIsSet("ORV_BENCH_ROWS") ? qEnvironmentVariableIntValue("ORV_BENCH_ROWS") : 10000;

class ListWindow : public ui::WindowImplBase
{
public:
    std::u16string WindowClassName() const override { return u"BenchList"; }
    std::u16string SkinFolder() override { return u"uitest"; }
    std::u16string SkinFile() override { return u"uitest.xml"; }
    ui::Control *CreateControl(const std::u16string &className) override
    {
        return className == u"ColorBlock" ? new ui::Control : nullptr;
    }
};

ui::ListContainerElement *makeRow(int i)
{
    auto *row = new ui::ListContainerElement;
    row->SetFixedHeight(34, false);
    auto *label = new ui::Label;
    label->SetText(QStringLiteral("联系人 %1").arg(i));
    label->SetMargin(QMargins(10, 0, 0, 0), false);
    row->Add(label);
    return row;
}

ui::VirtualRow virtualRow(int i)
{
    ui::VirtualRow row;
    row.kind = QStringLiteral("contact");
    row.create = [] {
        auto *element = new ui::ListContainerElement;
        element->SetFixedHeight(34, false);
        auto *label = new ui::Label;
        label->SetMargin(QMargins(10, 0, 0, 0), false);
        element->Add(label);
        return element;
    };
    row.fill = [i](ui::Control *control) {
        auto *element = static_cast<ui::ListContainerElement *>(control);
        element->GetItemAt(0)->SetText(QStringLiteral("联系人 %1").arg(i));
    };
    return row;
}

void report(const char *what, qint64 ui, qint64 virt, qint64 plain)
{
    std::printf("%-26s ui::ListBox %6lld ms   virtual rows %5lld ms   QListView %5lld ms\n", what,
        static_cast<long long>(ui), static_cast<long long>(virt), static_cast<long long>(plain));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();

    auto *window = new ListWindow;
    window->Create(nullptr, u"BenchList", ui::UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow(true, false);
    auto *list = dynamic_cast<ui::ListBox *>(window->FindControl(u"list"));
    list->RemoveAll();

    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts << QStringLiteral("联系人 %1").arg(i);
    QListView view;
    view.resize(list->size());
    view.show();
    ui::ListBox virtualList;
    virtualList.resize(list->size());
    virtualList.SetPos(QRect(QPoint(0, 0), list->size()));
    virtualList.show();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i)
        list->Add(makeRow(i));
    app.processEvents();
    const qint64 uiFill = timer.restart();
    for (int i = 0; i < kRows; ++i)
        virtualList.AddVirtual(virtualRow(i));
    app.processEvents();
    const qint64 virtFill = timer.restart();
    QStringListModel model(texts);
    view.setModel(&model);
    app.processEvents();
    const qint64 plainFill = timer.restart();
    report("fill 10,000 rows", uiFill, virtFill, plainFill);

    while (!list->IsAtEnd()) {
        list->PageDown();
        list->repaint();
    }
    const qint64 uiScroll = timer.restart();
    while (!virtualList.IsAtEnd()) {
        virtualList.PageDown();
        virtualList.repaint();
    }
    const qint64 virtScroll = timer.restart();
    QScrollBar *bar = view.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->repaint();
    }
    const qint64 plainScroll = timer.restart();
    report("scroll top to bottom", uiScroll, virtScroll, plainScroll);

    list->SelectItem(kRows / 2, false, true);
    list->EnsureVisible(list->GetItemAt(kRows / 2));
    list->repaint();
    const qint64 uiSelect = timer.restart();
    virtualList.SetAttribute(QStringLiteral("scrollselect"), QStringLiteral("true"));
    virtualList.SelectItem(kRows / 2, false, true);
    virtualList.repaint();
    const qint64 virtSelect = timer.restart();
    view.setCurrentIndex(model.index(kRows / 2));
    view.scrollTo(model.index(kRows / 2));
    view.viewport()->repaint();
    const qint64 plainSelect = timer.restart();
    report("select and show row 5,000", uiSelect, virtSelect, plainSelect);
    std::printf("%d of %d virtual rows made\n", virtualList.GetMadeVirtualCount(), virtualList.GetCount());

    window->DestroyWindow();
    ui::GlobalManager::Shutdown();
    return 0;
}
