// SPDX-License-Identifier: GPL-3.0-or-later
// A SigMF metadata document kept whole, so that its annotations can be read and replaced
// while every other field, ours or another tool's, stays as it was.
#pragma once

#include "Result.h"
#include "conversion/SampleFormats.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>
#include <vector>

// One annotation segment; `extra` holds its other fields (core:comment, other tools'
// namespaces), written back unchanged.
struct Annotation
{
    qint64 sampleStart = 0;
    std::optional<qint64> sampleCount; // none: to the end of the capture
    // Absolute frequencies in Hz (relative to baseband when the centre is unknown); both or
    // neither.
    std::optional<double> lowerEdgeHz;
    std::optional<double> upperEdgeHz;
    QString label;
    QString generator; // core:generator; empty for a person's mark
    QJsonObject extra;

    friend bool operator==(const Annotation &, const Annotation &) = default;
};

// What Tidewell's burst finder writes as core:generator, so that a new search replaces
// only its own earlier results.
inline constexpr QStringView burstGenerator = u"Tidewell burst detection";

class SigMFDocument
{
public:
    SigMFDocument() = default;
    explicit SigMFDocument(QJsonObject root) : m_root(std::move(root)) {}

    // A fresh document for a headerless dataset named `datasetName` beside it (empty: the
    // conforming NAME.sigmf-data).
    static SigMFDocument create(const QString &datatype, qint64 sampleRateHz, qint64 centreHz,
                                const QDateTime &startTime, const QString &datasetName);

    const QJsonObject &root() const { return m_root; }
    qint64 sampleRateHz() const;
    void setSampleRateHz(qint64 rate);
    qint64 centreFrequencyHz() const;
    QDateTime startTime() const;

    // The annotations in file order; those that are not objects or have no
    // core:sample_start are skipped (and kept as they were when written back).
    std::vector<Annotation> annotations() const;
    // Replaces the annotations by `annotations`, sorted by core:sample_start as SigMF asks.
    void setAnnotations(std::vector<Annotation> annotations);

    // The same recording described for a cut of it: pairs [first, first + count) of the
    // source, now headerless in `datatype` in `datasetName`, centred on `centreHz`; the
    // start time moves with the span, and the annotations that overlap it are kept,
    // shifted and clipped to it.
    SigMFDocument forCut(qint64 first, qint64 count, const QString &datatype, qint64 centreHz,
                         const QString &datasetName) const;

    // The same recording described for a conversion of all of it into headerless
    // `datatype` in `datasetName` (empty: the conforming NAME.sigmf-data), upsampled by
    // `factor`: the rate, the segments' and annotations' sample indices times `factor`.
    SigMFDocument forConversion(const QString &datatype, qint64 factor,
                                const QString &datasetName) const;

    QByteArray toJson() const;

private:
    // The global object for new samples of `datatype` in `datasetName` at `factor` times
    // the rate; fields about the source's bytes go.
    QJsonObject globalForNewSamples(const QString &datatype, const QString &datasetName,
                                    qint64 factor) const;

    QJsonObject m_root;
};

// The document at `meta` (at most 16 MiB), or why it cannot be read (no final period).
Result<SigMFDocument> readSigMFDocument(const QString &meta);

// The metadata file that describes the samples in `file` (its dataset is `file`), or empty.
QString describingMeta(const QString &file);
