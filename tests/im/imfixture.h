// A fixture for the messaging tests: the IM stand-in SDK with two people
// and a team (support/dvzsdkfixture.h), the SDK started with its callbacks,
// the user "1001" (张伟) logged in, and the window toolkit running.
//
// Files seeded by URL are written into the fixture's data folder first.
#pragma once

#include <app/imhost/callback/login/login_callback.h>
#include <app/imhost/callback/login/login_manager.h>
#include <app/imhost/imframe/util/windows_manager.h>
#include <app/imhost/imsdk/im_sdk_start.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/globalmanager.h>
#include <support/dvzsdkfixture.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace imtest {

class ImFixture
{
public:
    ImFixture()
        : m_sdk(std::make_unique<orvtest::DvzSdkFixture>())
    {
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        if (!ui::GlobalManager::IsStarted())
            ui::GlobalManager::Startup();
        dvz::Test::Seed(orvtest::DvzSdkFixture::sampleSeed());
        dvz_comp::StartImSdk();
    }
    ~ImFixture()
    {
        dvz_comp::LoginCallback::Reset();
        dvz_comp::WindowsManager::GetInstance()->ResetForTesting();
        m_sdk.reset();
    }

    bool login(const std::string &account = "1001")
    {
        dvz_comp::LoginCallback::DoLogin(account, "secret");
        const bool settled = m_sdk->settle();
        QCoreApplication::processEvents();
        return settled && dvz_comp::LoginManager::GetInstance()->GetPhase() == dvz_comp::LoginPhase::LoggedIn;
    }

    orvtest::DvzSdkFixture &sdk() { return *m_sdk; }
    QString dataRoot() const { return m_sdk->dataRoot(); }

    // Writes a picture of the size into the data folder and seeds it under url.
    QString seedPicture(const QString &url, const QSize &size, const char *format = "PNG",
        const QColor &color = QColor(0x40, 0x9c, 0xf2))
    {
        if (QByteArray(format) == "GIF")
            return seedGif(url, size, color);
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_sdk->dataRoot() + "/seed_" + QString::number(++m_files) + "." + format;
        image.save(path, format);
        seedFile(url, path);
        return path;
    }

    // Qt reads GIFs but cannot write them: a one-colour GIF of the size,
    // coded with a clear code every two pixels so that codes stay 3 bits wide.
    static QByteArray gifBytes(const QSize &size, const QColor &color)
    {
        QByteArray gif("GIF89a");
        auto word = [&](int v) {
            gif.append(char(v & 0xff));
            gif.append(char((v >> 8) & 0xff));
        };
        word(size.width());
        word(size.height());
        gif.append(char(0x81)); // global colour table of 4 entries
        gif.append(char(0));
        gif.append(char(0));
        const char table[12]
            = {char(color.red()), char(color.green()), char(color.blue()), 0, 0, 0, 0, 0, 0, 0, 0, 0};
        gif.append(table, 12);
        gif.append(',');
        word(0);
        word(0);
        word(size.width());
        word(size.height());
        gif.append(char(0));
        gif.append(char(2)); // minimum code size
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto code = [&](int c) {
            bits |= quint32(c) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        const qint64 pixels = qint64(size.width()) * size.height();
        for (qint64 i = 0; i < pixels; i += 2) {
            code(4);
            code(0);
            if (i + 1 < pixels)
                code(0);
        }
        code(5);
        if (count > 0)
            data.append(char(bits & 0xff));
        for (int i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
        gif.append(';');
        return gif;
    }

    QString seedGif(const QString &url, const QSize &size, const QColor &color = QColor(0xf5, 0xa6, 0x23))
    {
        return seedBytes(url, gifBytes(size, color));
    }

    QString seedBytes(const QString &url, const QByteArray &bytes)
    {
        const QString path = m_sdk->dataRoot() + "/seed_" + QString::number(++m_files) + ".bin";
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        seedFile(url, path);
        return path;
    }

    static void seedFile(const QString &url, const QString &path)
    {
        dvz::Test::Seed(QJsonObject {{"files", QJsonArray {QJsonObject {{"url", url}, {"path", path}}}}});
    }

private:
    std::unique_ptr<orvtest::DvzSdkFixture> m_sdk;
    int m_files = 0;
};

} // namespace imtest
