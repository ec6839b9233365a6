// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the notes that say what will happen to a transmit file.
#include "run/TransferNotes.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Checks the sentences that playbackNote() gives for a transmit file and whether
// needsPlaybackCopy() agrees that a converted copy is required. The rows pair a file name or a
// SigMF datatype with a sample rate, transmit() turns them into settings, and both functions are
// called directly with no run and no radio. The sample files themselves are never created; only
// the SigMF rows write a metadata file. The wording follows the default locale, which is shared by
// the process, so init() sets it anew before each row.
TransferSettings transmit(const QString &file, double rateMHz)
{
    TransferSettings settings;
    settings.mode = TransferMode::Transmit;
    settings.filePath = file;
    settings.sampleRateMHz = rateMHz;
    return settings;
}

} // namespace

class TransferNotesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row, which undoes the German locale that commaDecimalLocale() leaves
    // behind, even when that test fails halfway.
    void init();
    void cleanupTestCase();

    void notes_data();
    void notes();
    void receiveModeHasNoNotes();
    void commaDecimalLocale();
    void rateWithoutHertzCount_data();
    void rateWithoutHertzCount();
    void sigmfRecordingNotes_data();
    void sigmfRecordingNotes();
};

void TransferNotesTest::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TransferNotesTest::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// The factor is the smallest whole number that brings the rate to at least 2 MHz. For 1.2 MHz, 2 /
// 1.2 is 1.67, so ×2 gives 2.4 MHz; for 0.3 MHz, 2 / 0.3 is 6.67, so ×7 gives 2.1 MHz. The result
// may therefore lie above the minimum.
void TransferNotesTest::notes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<QString>("note"); // empty: none, and no copy

    QTest::newRow("C8 0.5 MHz") << u"/data/rec.c8"_s << 0.5
                                << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×4 "
                                   "from 0.5 MHz to 2 MHz when playback starts."_s;
    QTest::newRow("C8 1.2 MHz") << u"/data/rec.c8"_s << 1.2
                                << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×2 "
                                   "from 1.2 MHz to 2.4 MHz when playback starts."_s;
    QTest::newRow("C8 0.3 MHz") << u"/data/rec.c8"_s << 0.3
                                << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×7 "
                                   "from 0.3 MHz to 2.1 MHz when playback starts."_s;
    QTest::newRow("C16 10 MHz") << u"/data/rec.c16"_s << 10.0
                                << u"16-bit file: it will be converted to C8 when playback "
                                   "starts."_s;
    QTest::newRow("C16 1 MHz") << u"/data/rec.c16"_s << 1.0
                               << u"16-bit file: it will be converted to C8 and upsampled ×2 "
                                  "from 1 MHz to 2 MHz when playback starts."_s;
    // The extension is compared without regard to case; this row and the next hold that for both
    // spellings of the 16-bit extension.
    QTest::newRow("upper-case C16") << u"/data/rec.C16"_s << 10.0
                                    << u"16-bit file: it will be converted to C8 when playback "
                                       "starts."_s;
    QTest::newRow("mixed-case Cs16") << u"/data/rec.Cs16"_s << 10.0
                                     << u"16-bit file: it will be converted to C8 when playback "
                                        "starts."_s;
    // Exactly the minimum already counts as playable, so the limit itself causes no copy.
    QTest::newRow("C8 2 MHz") << u"/data/rec.c8"_s << 2.0 << QString();
    QTest::newRow("C8 20 MHz") << u"/data/rec.c8"_s << 20.0 << QString();
    // Just the part after the last dot decides the format; the c16 in the middle of the name must
    // not trigger a conversion.
    QTest::newRow("c16 only before the last dot") << u"/data/rec.c16.bak"_s << 10.0 << QString();
}

void TransferNotesTest::notes()
{
    QFETCH(QString, file);
    QFETCH(double, rateMHz);
    QFETCH(QString, note);

    const TransferSettings settings = transmit(file, rateMHz);
    // In this table a note and a copy go together, so the empty note serves as the expectation for
    // both functions.
    QCOMPARE(needsPlaybackCopy(settings), !note.isEmpty());
    QCOMPARE(playbackNote(settings), note.isEmpty() ? std::nullopt : std::optional(note));
}

void TransferNotesTest::receiveModeHasNoNotes()
{
    // At 0.5 MHz both files would get a note when transmitting, so the empty result can only be
    // due to the mode.
    for (const QString &file : {u"/data/rec.c16"_s, u"/data/rec.c8"_s}) {
        TransferSettings settings = transmit(file, 0.5);
        settings.mode = TransferMode::Receive;
        QVERIFY(!needsPlaybackCopy(settings));
        QCOMPARE(playbackNote(settings), std::nullopt);
    }
    QCOMPARE(commandNote(),
             u"A temporary converted C8 copy replaces the input file in this command."_s);
}

void TransferNotesTest::commaDecimalLocale()
{
    // Affects the whole process until the next init() or cleanupTestCase() replaces it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Covers the cs16 extension as well, and shows that only the decimal sign changes with the
    // locale, not the sentence.
    QCOMPARE(playbackNote(transmit(u"/data/rec.cs16"_s, 0.5)),
             u"16-bit file: it will be converted to C8 and upsampled ×4 from 0,5 MHz to 2 MHz "
             "when playback starts."_s);
    // 2 / 1.25 is 1.6, so the factor is 2 and the played rate 2.5 MHz; both rates carry the comma.
    QCOMPARE(playbackNote(transmit(u"/data/rec.c8"_s, 1.25)),
             u"Below the HackRF's 2 MHz minimum: it will be upsampled ×2 from 1,25 MHz to "
             "2,5 MHz when playback starts."_s);
}

// Rates that cannot be turned into a whole number of hertz. NaN and infinity have no integer
// value, and 1e300 MHz is a finite double but far beyond the 9.2e18 that a signed 64-bit integer
// can hold.
void TransferNotesTest::rateWithoutHertzCount_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("rateMHz");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("C16 NaN") << u"/data/rec.c16"_s << nan;
    QTest::newRow("C16 infinite") << u"/data/rec.c16"_s << infinity;
    QTest::newRow("C8 NaN") << u"/data/rec.c8"_s << nan;
    QTest::newRow("C8 beyond 64 bits") << u"/data/rec.c8"_s << 1e300;
}

void TransferNotesTest::rateWithoutHertzCount()
{
    QFETCH(QString, file);
    QFETCH(double, rateMHz);
    // Even the C16 rows give no note, although such a file gets the conversion note at an ordinary
    // rate.
    QCOMPARE(playbackNote(transmit(file, rateMHz)), std::nullopt);
}

// Unlike in notes_data(), the copy has a column of its own: a file that cannot be played has a
// note but needs no copy, as the last two rows show.
void TransferNotesTest::sigmfRecordingNotes_data()
{
    QTest::addColumn<QByteArray>("datatype"); // empty: no metadata
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("note"); // empty: none

    QTest::newRow("ci8 at 2 MHz") << QByteArray("ci8") << 2.0 << false << QString();
    QTest::newRow("ci8 at 0.5 MHz")
        << QByteArray("ci8") << 0.5 << true
        << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×4 from 0.5 MHz to 2 MHz "
           "when playback starts."_s;
    QTest::newRow("ci16_le at 10 MHz")
        << QByteArray("ci16_le") << 10.0 << true
        << u"16-bit file: it will be converted to C8 when playback starts."_s;
    // 2.4 MHz is above the minimum, so the note names the conversion alone, without a factor.
    QTest::newRow("cu8 at 2.4 MHz")
        << QByteArray("cu8") << 2.4 << true
        << u"Unsigned 8-bit file (cu8): it will be converted to C8 when playback starts."_s;
    QTest::newRow("cf32_le at 1 MHz")
        << QByteArray("cf32_le") << 1.0 << true
        << u"32-bit float file (cf32_le): it will be converted to C8 and upsampled ×2 from 1 MHz "
           "to 2 MHz when playback starts."_s;
    QTest::newRow("ci16_be") << QByteArray("ci16_be") << 2.0 << false
                             << u"Cannot play this file: the sample format ci16_be (big-endian) "
                                "is not supported; Tidewell plays ci8, ci16_le, cu8 and "
                                "cf32_le."_s;
    QTest::newRow("no metadata")
        << QByteArray() << 2.0 << false
        << u"Cannot play this file: no SigMF metadata (rec.sigmf-meta) says how its samples "
           "are stored."_s;
}

void TransferNotesTest::sigmfRecordingNotes()
{
    QFETCH(QByteArray, datatype);
    QFETCH(double, rateMHz);
    QFETCH(bool, copy);
    QFETCH(QString, note);
    QTemporaryDir folder;
    // An empty datatype leaves the folder without metadata, which is the case of the last row.
    if (!datatype.isEmpty()) {
        QFile meta(folder.filePath(u"rec.sigmf-meta"_s));
        QVERIFY(meta.open(QIODevice::WriteOnly));
        // The metadata states 2 MHz in every row, yet the 0.5 MHz row expects upsampling by 4: the
        // rate in the settings decides, not the one in the file. The QFile closes at the end of
        // this block, so the text is on disk before the notes read it.
        meta.write(R"({"global": {"core:datatype": ")" + datatype +
                   R"(", "core:sample_rate": 2e6, "core:version": "1.2.5"},
                      "captures": [{"core:sample_start": 0, "core:frequency": 1e8}],
                      "annotations": []})");
    }

    const TransferSettings settings = transmit(folder.filePath(u"rec.sigmf-data"_s), rateMHz);
    QCOMPARE(needsPlaybackCopy(settings), copy);
    QCOMPARE(playbackNote(settings), note.isEmpty() ? std::nullopt : std::optional(note));
}

QTEST_GUILESS_MAIN(TransferNotesTest)
#include "tst_transfernotes.moc"
