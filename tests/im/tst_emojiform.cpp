/*
 * Opens the emoji picker anew in each test and records what it hands back: face tags, stickers as
 * "collection/name", and how often it closed. Clicks are fired on the picker's own controls, and
 * results are awaited, since they reach the callbacks through the event loop. The catalogue must
 * be loaded before the first form opens, and init() empties the records so that no test sees
 * another's results.
 */
#include "imfixture.h"

#include <im/gui/emoji/emoji_form.h>
#include <im/gui/session/emoji_catalogue.h>
#include <platform/ui/label.h>
#include <support/screenshots.h>
#include <support/testregistry.h>

#include <QPointer>
#include <QtTest>

using imtest::ImFixture;

class TestEmojiForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aFaceHandsItsTagAndCloses();
    void stickerPagesAreBuiltOnceAndHandTheirNames();
    void facesOnlyHidesTheStickers();

private:
    dvz_comp::EmojiForm *open(bool facesOnly);
    std::unique_ptr<ImFixture> m_im;
    QStringList m_faces;
    QStringList m_stickers;
    int m_closed = 0;
};

void TestEmojiForm::initTestCase()
{
    dvz_comp::LoadEmojiCatalogue();
}

void TestEmojiForm::init()
{
    m_im = std::make_unique<ImFixture>();
    m_faces.clear();
    m_stickers.clear();
    m_closed = 0;
}

void TestEmojiForm::cleanup()
{
    m_im.reset();
}

dvz_comp::EmojiForm *TestEmojiForm::open(bool facesOnly)
{
    // The form is not deleted here; the tests watch it close instead. Its callbacks write into
    // this object's members.
    auto *form = new dvz_comp::EmojiForm;
    const bool shown = form->ShowPicker(
        facesOnly, QPoint(100, 100),
        [this](const std::u16string &tag) { m_faces << QString::fromStdU16String(tag); },
        [this](const std::u16string &collection, const std::u16string &name) {
            m_stickers << QString::fromStdU16String(collection) + "/" + QString::fromStdU16String(name);
        },
        [this] { ++m_closed; });
    return shown ? form : nullptr;
}

void TestEmojiForm::aFaceHandsItsTagAndCloses()
{
    dvz_comp::EmojiForm *form = open(false);
    QVERIFY(form);
    auto *tiles = dynamic_cast<ui::Box *>(form->FindControl(u"tile_emoj"));
    QCOMPARE(tiles->GetCount(), int(dvz_comp::GetEmojiList().size()));
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_emoji_picker"));
    // A QPointer turns null when the widget is destroyed, so the later check shows that the window
    // is gone and not merely hidden.
    QPointer<QWidget> window(form->GetHWND());
    // The second face is clicked, so a picker that handed over the first one regardless would
    // fail.
    tiles->GetItemAt(1)->FireEvent(ui::kEventClick);
    QVERIFY(m_faces.isEmpty()); // posted, not called
    QTRY_COMPARE(m_faces, QStringList {QString::fromStdU16String(dvz_comp::GetEmojiList().at(1).tag)});
    QTRY_VERIFY(!window);
    QTRY_COMPARE(m_closed, 1);
}

void TestEmojiForm::stickerPagesAreBuiltOnceAndHandTheirNames()
{
    dvz_comp::EmojiForm *form = open(false);
    QVERIFY(form);
    auto *tab = dynamic_cast<ui::Option *>(form->FindControl(u"sticker_op_cat"));
    auto *page = dynamic_cast<ui::Box *>(form->FindControl(u"sticker_cat"));
    tab->Selected(true);
    QCOMPARE(page->GetCount(), 8);
    // Going to the faces and back selects the tab a second time; a page filled again would hold 16
    // tiles, not 8.
    dynamic_cast<ui::Option *>(form->FindControl(u"emoji_op"))->Selected(true);
    tab->Selected(true);
    QCOMPARE(page->GetCount(), 8);
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), "im_sticker_picker"));
    page->GetItemAt(2)->FireEvent(ui::kEventClick);
    QTRY_COMPARE(m_stickers, QStringList {"cat/cat003"});
    QVERIFY(QFile::exists(QString::fromStdU16String(dvz_comp::StickerPath("cat", "cat003"))));
}

void TestEmojiForm::facesOnlyHidesTheStickers()
{
    dvz_comp::EmojiForm *form = open(true);
    QVERIFY(form);
    QVERIFY(!form->FindControl(u"sticker_vector_container")->IsVisible());
    QVERIFY(dynamic_cast<ui::Box *>(form->FindControl(u"tile_emoj"))->GetCount() > 0);
    // Closing without a choice still reports the close, exactly once.
    form->Close();
    QTRY_COMPARE(m_closed, 1);
    QVERIFY(m_faces.isEmpty() && m_stickers.isEmpty());
}

ORV_TEST_CLASS(TestEmojiForm);

#include "tst_emojiform.moc"
