// SPDX-License-Identifier: GPL-3.0-or-later
// Following a capture file while it is written: new bytes only, the level from them.
#include "monitor/CaptureFollower.h"
#include "monitor/CaptureMonitor.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

void append(const QString &path, const QByteArray &bytes,
            QIODevice::OpenMode mode = QIODevice::Append)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | mode));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Keeps every byte it is given, on the follower's thread.
class KeepingSink : public StreamSink
{
public:
    void consume(const std::int8_t *bytes, std::size_t count) override
    {
        const std::lock_guard lock(m_mutex);
        m_bytes.append(reinterpret_cast<const char *>(bytes), qsizetype(count));
    }
    QByteArray bytes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
};

} // namespace

class CaptureFollowerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatTheToolWrites_data();
    void readsWhatTheToolWrites();
    void followsAReplacedFile();
    void followsAFileTruncatedInPlace();
};

void CaptureFollowerTest::readsWhatTheToolWrites_data()
{
    QTest::addColumn<bool>("earlierCapture");
    QTest::newRow("new file") << false;
    QTest::newRow("over an earlier capture") << true;
}

// An earlier capture at the path is full-scale; the new one, written in pieces after
// following began, is at half scale. Only the new one may ever be measured.
void CaptureFollowerTest::readsWhatTheToolWrites()
{
    QFETCH(bool, earlierCapture);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rec.c8"_s);
    if (earlierCapture)
        append(path, QByteArray(4'000'000, '\x7f'));
    CaptureMonitor monitor;
    QList<SignalLevel> levels;
    connect(&monitor, &CaptureMonitor::levelChanged, this, [&] {
        if (monitor.level())
            levels.append(*monitor.level());
    });
    monitor.start(path);
    QVERIFY(monitor.isFollowing());
    append(path, QByteArray(100'000, '\x40'), QIODevice::Truncate);
    for (int piece = 0; piece < 20; ++piece) {
        QTest::qWait(20);
        append(path, QByteArray(100'000, '\x40'));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!levels.isEmpty(), 10000);
    for (const SignalLevel &level : std::as_const(levels)) {
        QCOMPARE(level.clipFraction, 0.0);
        QCOMPARE_LE(std::abs(level.rmsDBFS - 20 * std::log10(64.0 / 127.0)), 1e-6);
    }
    QVERIFY(monitor.peakHoldDBFS().has_value());
    QCOMPARE(monitor.levelStatus(), LevelStatus::Good);

    QSignalSpy following(&monitor, &CaptureMonitor::isFollowingChanged);
    monitor.stop();
    QCOMPARE(following.size(), 1);
    QVERIFY(!monitor.isFollowing());
    QVERIFY(!monitor.level() && !monitor.peakHoldDBFS());
}

// The tool may start again on the same name: a file put in place of the followed one
// is read from its beginning.
void CaptureFollowerTest::followsAReplacedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rec.c8"_s);
    CaptureMonitor monitor;
    monitor.start(path);
    for (int piece = 0; piece < 10; ++piece) {
        append(path, QByteArray(100'000, '\x10'));
        QTest::qWait(20);
    }
    QTRY_VERIFY_WITH_TIMEOUT(monitor.level().has_value(), 10000);
    QVERIFY(QFile::remove(path));
    const double loud = 20 * std::log10(100.0 / 127.0);
    for (int piece = 0; piece < 40 && std::abs(monitor.level()->rmsDBFS - loud) > 1e-6; ++piece) {
        append(path, QByteArray(100'000, '\x64'));
        QTest::qWait(30);
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(monitor.level()->rmsDBFS - loud) < 1e-6, 10000);
}

// The tool may start again on the same file, truncating it: what it writes then is read
// from the file's beginning, once.
void CaptureFollowerTest::followsAFileTruncatedInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rec.c8"_s);
    auto sink = std::make_shared<KeepingSink>();
    CaptureFollower follower(path, {sink});
    append(path, QByteArray(100'000, 'a'));
    QTRY_COMPARE_WITH_TIMEOUT(sink->bytes().size(), 100'000, 10000);

    append(path, QByteArray(500, 'b'), QIODevice::Truncate);
    QTRY_COMPARE_WITH_TIMEOUT(sink->bytes().size(), 100'500, 10000);
    // Nothing read twice: what follows comes after those 500 bytes alone.
    append(path, QByteArray(300, 'c'));
    QTRY_COMPARE_WITH_TIMEOUT(sink->bytes().size(), 100'800, 10000);
    QCOMPARE(sink->bytes(), QByteArray(100'000, 'a') + QByteArray(500, 'b') + QByteArray(300, 'c'));
}

QTEST_GUILESS_MAIN(CaptureFollowerTest)
#include "tst_capturefollower.moc"
