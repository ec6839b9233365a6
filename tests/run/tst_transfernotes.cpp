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

// Checks the sentences that tell the user, before a transmit starts, whether the file must first
// be copied into C8, why it cannot be played, or how far a sample limit shortens it. Data
// functions list a path or SigMF datatype, a rate and the expected text; the test functions build
// settings from them and compare the answers. An empty expected text stands for no note at all.
// The wording holds formatted numbers, so results depend on the process-wide default locale, which
// is set again before each test.
TransferSettings transmit(const QString &file, double rateMHz)
{
    TransferSettings settings;
    settings.mode = TransferMode::Transmit;
    settings.filePath = file;
    settings.sampleRateMHz = rateMHz;
    return settings;
}

} // namespace

// Qt Test runs the private slots and feeds a test from the slot of the same name ending in _data,
// one call per row. The object has no fields, so what can leak from one test into the next is the
// default QLocale, which init() resets.
class TransferNotesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void airTimeLimitedBySampleCount_data();
    void airTimeLimitedBySampleCount();
};

// Called before each data row as well as before tests without data. It undoes the German locale
// that commaDecimalLocale() leaves behind; without it, expected texts such as "0.5 MHz" and
// "4,000,000" would depend on the machine and on the test order.
void TransferNotesTest::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TransferNotesTest::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

// Nothing creates these files, so the notes must follow from the path and the rate alone.
void TransferNotesTest::notes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<QString>("note"); // empty: none, and no copy; "Cannot…": no copy either

    // The factor is the smallest whole number that brings the rate to 2 MHz or more; here 2 / 0.5
    // is exactly 4.
    QTest::newRow("C8 0.5 MHz") << u"/data/rec.c8"_s << 0.5
                                << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×4 "
                                   "from 0.5 MHz to 2 MHz when playback starts."_s;
    // 2 / 1.2 is about 1.67 and rounds up to 2, so the played rate is 2.4 MHz, above the minimum
    // rather than at it.
    QTest::newRow("C8 1.2 MHz") << u"/data/rec.c8"_s << 1.2
                                << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×2 "
                                   "from 1.2 MHz to 2.4 MHz when playback starts."_s;
    // 2 / 0.3 is about 6.67, so the factor is 7 and the rate 2.1 MHz; a factor of 6 would stop at
    // 1.8 MHz.
    QTest::newRow("C8 0.3 MHz") << u"/data/rec.c8"_s << 0.3
                                << u"Below the HackRF's 2 MHz minimum: it will be upsampled ×7 "
                                   "from 0.3 MHz to 2.1 MHz when playback starts."_s;
    QTest::newRow("C16 10 MHz") << u"/data/rec.c16"_s << 10.0
                                << u"16-bit file: it will be converted to C8 when playback "
                                   "starts."_s;
    // Two reasons for a copy share one sentence: the format opens it, and the upsampling clause
    // replaces the "Below the HackRF's 2 MHz minimum" wording.
    QTest::newRow("C16 1 MHz") << u"/data/rec.c16"_s << 1.0
                               << u"16-bit file: it will be converted to C8 and upsampled ×2 "
                                  "from 1 MHz to 2 MHz when playback starts."_s;
    // Extensions match in upper or mixed case too, with the same note as for .c16.
    QTest::newRow("upper-case C16") << u"/data/rec.C16"_s << 10.0
                                    << u"16-bit file: it will be converted to C8 when playback "
                                       "starts."_s;
    QTest::newRow("mixed-case Cs16") << u"/data/rec.Cs16"_s << 10.0
                                     << u"16-bit file: it will be converted to C8 when playback "
                                        "starts."_s;
    // Exactly 2 MHz is the boundary: it already meets the minimum, so a C8 file plays without a
    // copy.
    QTest::newRow("C8 2 MHz") << u"/data/rec.c8"_s << 2.0 << QString();
    QTest::newRow("C8 20 MHz") << u"/data/rec.c8"_s << 20.0 << QString();
    // The last suffix decides. Here it is "bak", so the "c16" before it must not trigger a
    // conversion.
    QTest::newRow("c16 only before the last dot") << u"/data/rec.c16.bak"_s << 10.0 << QString();
    // Other programs' formats, by their names.
    QTest::newRow("cf32 by name") << u"/data/rec.cf32"_s << 2.0
                                  << u"32-bit float file (cf32_le): it will be converted to C8 "
                                     "when playback starts."_s;
    // The .raw extension says nothing about the format, so it has to be recognised from the rest
    // of the name.
    QTest::newRow("gqrx recording at 1 MHz")
        << u"/data/gqrx_20240101_120000_433920000_1000000_fc.raw"_s << 1.0
        << u"32-bit float file (cf32_le): it will be converted to C8 and upsampled ×2 from 1 MHz "
           "to 2 MHz when playback starts."_s;
    QTest::newRow("u8 by name") << u"/data/rec.u8"_s << 2.4
                                << u"Unsigned 8-bit file (cu8): it will be converted to C8 when "
                                   "playback starts."_s;
    // Signed 8-bit samples under another extension are treated like .c8: at 2 MHz there is nothing
    // to convert.
    QTest::newRow("cs8 by name, played as it is") << u"/data/rec.cs8"_s << 2.0 << QString();
    // Files that hold no samples are refused where they are named.
    QTest::newRow("metadata") << u"/data/rec.sigmf-meta"_s << 2.0
                              << u"Cannot play this file: it is SigMF metadata, not samples; "
                                 "choose its recording, rec.sigmf-data."_s;
    // The suggested tar command names the file without its folder.
    QTest::newRow("archive") << u"/data/rec.sigmf"_s << 2.0
                             << u"Cannot play this file: it is a SigMF archive (tar), which "
                                "Tidewell does not read; unpack it first (tar -xf rec.sigmf) and "
                                "choose the recording inside."_s;
}

void TransferNotesTest::notes()
{
    QFETCH(QString, file);
    QFETCH(double, rateMHz);
    QFETCH(QString, note);

    const TransferSettings settings = transmit(file, rateMHz);
    // Whether a copy is needed is derived from the expected note, so rows need no extra column.
    // The .u8 row has a note and needs a copy; the .sigmf row has a note that starts with "Cannot"
    // and needs none.
    QCOMPARE(needsPlaybackCopy(settings), !note.isEmpty() && !note.startsWith(u"Cannot"_s));
    // The absent note must be nullopt; an optional holding an empty string would fail here.
    QCOMPARE(playbackNote(settings), note.isEmpty() ? std::nullopt : std::optional(note));
}

void TransferNotesTest::receiveModeHasNoNotes()
{
    // At 0.5 MHz both files would get a note when transmitting, the first for its format and both
    // for the rate, so the silence comes from the receive mode alone.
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
    // The German locale writes a decimal comma, which shows that the rates are formatted with the
    // default locale. The next init() puts the US locale back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(playbackNote(transmit(u"/data/rec.cs16"_s, 0.5)),
             u"16-bit file: it will be converted to C8 and upsampled ×4 from 0,5 MHz to 2 MHz "
             "when playback starts."_s);
    // 2 / 1.25 is 1.6, rounded up to 2, so both the old rate and the new one, 2.5 MHz, have a
    // fraction to print with a comma.
    QCOMPARE(playbackNote(transmit(u"/data/rec.c8"_s, 1.25)),
             u"Below the HackRF's 2 MHz minimum: it will be upsampled ×2 from 1,25 MHz to "
             "2,5 MHz when playback starts."_s);
}

// Rates that cannot become a 64-bit count of hertz give no note. That includes the C16 rows, whose
// format alone would call for one at a usable rate.
void TransferNotesTest::rateWithoutHertzCount_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("rateMHz");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("C16 NaN") << u"/data/rec.c16"_s << nan;
    QTest::newRow("C16 infinite") << u"/data/rec.c16"_s << infinity;
    QTest::newRow("C8 NaN") << u"/data/rec.c8"_s << nan;
    // Finite, yet 1e300 MHz is 1e306 Hz, far above the 64-bit maximum of about 9.2e18.
    QTest::newRow("C8 beyond 64 bits") << u"/data/rec.c8"_s << 1e300;
}

void TransferNotesTest::rateWithoutHertzCount()
{
    QFETCH(QString, file);
    QFETCH(double, rateMHz);
    QCOMPARE(playbackNote(transmit(file, rateMHz)), std::nullopt);
}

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
    QTest::newRow("cu8 at 2.4 MHz")
        << QByteArray("cu8") << 2.4 << true
        << u"Unsigned 8-bit file (cu8): it will be converted to C8 when playback starts."_s;
    QTest::newRow("cf32_le at 1 MHz")
        << QByteArray("cf32_le") << 1.0 << true
        << u"32-bit float file (cf32_le): it will be converted to C8 and upsampled ×2 from 1 MHz "
           "to 2 MHz when playback starts."_s;
    // A refusal has a note but no copy, which is why this table keeps "copy" in a column of its
    // own.
    QTest::newRow("ci16_be") << QByteArray("ci16_be") << 2.0 << false
                             << u"Cannot play this file: the sample format ci16_be (big-endian) "
                                "is not supported; Tidewell plays ci8, ci16_le, cu8 and "
                                "cf32_le."_s;
    // The datatype is pasted between quotes into the JSON below, so this value closes its string,
    // adds a core:trailing_bytes member and opens "x", which takes the closing quote. The samples
    // are already C8 at a playable rate; the extra bytes alone make the copy necessary.
    QTest::newRow("ci8 with a header at 2 MHz")
        << QByteArray("ci8\", \"core:trailing_bytes\": 4, \"x\": \"") << 2.0 << true
        << u"C8 file with a header or trailing bytes (SigMF core:header_bytes, "
           "core:trailing_bytes): they will be left out of the copy played when playback "
           "starts."_s;
    // When a conversion is due anyway, the extra bytes are mentioned in a second sentence instead
    // of leading the note.
    QTest::newRow("ci16_le with a header at 1 MHz")
        << QByteArray("ci16_le\", \"core:trailing_bytes\": 4, \"x\": \"") << 1.0 << true
        << u"16-bit file: it will be converted to C8 and upsampled ×2 from 1 MHz to 2 MHz when "
           "playback starts. Its header and trailing bytes (SigMF core:header_bytes, "
           "core:trailing_bytes) are left out."_s;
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
    // The row without a datatype leaves the folder empty, so the metadata lookup finds no file.
    if (!datatype.isEmpty()) {
        // The QFile lives in this block so that it is flushed and closed before the notes read the
        // metadata.
        QFile meta(folder.filePath(u"rec.sigmf-meta"_s));
        QVERIFY(meta.open(QIODevice::WriteOnly));
        // The stored sample rate stays at 2 MHz in each row while the settings' rate varies. The
        // ×4 expected at 0.5 MHz therefore shows that the settings' rate counts.
        meta.write(R"({"global": {"core:datatype": ")" + datatype +
                   R"(", "core:sample_rate": 2e6, "core:version": "1.2.5"},
                      "captures": [{"core:sample_start": 0, "core:frequency": 1e8}],
                      "annotations": []})");
    }

    // The recording itself is never created; the path leads to the metadata beside it.
    const TransferSettings settings = transmit(folder.filePath(u"rec.sigmf-data"_s), rateMHz);
    QCOMPARE(needsPlaybackCopy(settings), copy);
    QCOMPARE(playbackNote(settings), note.isEmpty() ? std::nullopt : std::optional(note));
}

// Before Start, a transmit that the sample limit ends early says so; the file is sparse,
// so its size costs nothing.
void TransferNotesTest::airTimeLimitedBySampleCount_data()
{
    QTest::addColumn<qint64>("fileSamples");
    QTest::addColumn<double>("rateMHz");
    QTest::addColumn<bool>("limited");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("note"); // empty: none
    // 400,000,000 samples at 20 MHz last 20 s, and the limit of 4,000,000 lasts 0.2 s.
    QTest::newRow("20 s at 20 MHz, 4,000,000 samples")
        << 400'000'000ll << 20.0 << true << 4'000'000ll << false
        << u"Air time 0.2 s of 20.0 s: limited to 4,000,000 samples"_s;
    // Upsampled ×2: the limit counts the samples played, at 2 MHz.
    QTest::newRow("1 MHz, upsampled") << 3'000'000ll << 1.0 << true << 2'000'000ll << false
                                      << u"Air time 1.0 s of 3.0 s: limited to 2,000,000 samples"_s;
    // The file ends after 1,000,000 samples, before the limit is reached, so nothing is cut short.
    QTest::newRow("the limit beyond the file")
        << 1'000'000ll << 2.0 << true << 4'000'000ll << false << QString();
    // A sample count of 1000 is set but switched off, so it must be ignored.
    QTest::newRow("no limit") << 1'000'000ll << 2.0 << false << 1000ll << false << QString();
    QTest::newRow("repeated: the limit is the run's")
        << 1'000'000ll << 2.0 << true << 1000ll << true << QString();
}

void TransferNotesTest::airTimeLimitedBySampleCount()
{
    QFETCH(qint64, fileSamples);
    QFETCH(double, rateMHz);
    QFETCH(bool, limited);
    QFETCH(qint64, limit);
    QFETCH(bool, repeat);
    QFETCH(QString, note);
    QTemporaryDir folder;
    QFile file(folder.filePath(u"big.c8"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(2 * fileSamples));
    file.close();
    TransferSettings settings = transmit(file.fileName(), rateMHz);
    settings.limitSamples = limited;
    settings.sampleCount = limit;
    settings.repeatTransmit = repeat;
    QCOMPARE(limitedAirTimeNote(settings), note.isEmpty() ? std::nullopt : std::optional(note));
    // The same settings in receive mode give no note, even in rows where the transmit has one.
    settings.mode = TransferMode::Receive;
    QCOMPARE(limitedAirTimeNote(settings), std::nullopt);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TransferNotesTest)
#include "tst_transfernotes.moc"
