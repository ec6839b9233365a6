// SPDX-License-Identifier: GPL-3.0-or-later
// The waterfall tiles of one capture: computed on worker threads, first from a sample of
// their frames and then from all of them, kept in a cache of bounded memory.
#pragma once

#include "HandOff.h"
#include "capture/CaptureFile.h"
#include "capture/WaterfallTiles.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>

class TileStore : public QObject
{
    Q_OBJECT

public:
    // Memory the cached tiles may take together, whatever the file's size.
    static constexpr std::size_t cacheBytes = 48u << 20;

    // `reader` must be open; the store reads through it from its threads.
    explicit TileStore(std::shared_ptr<const SampleReader> reader, QObject *parent = nullptr);
    ~TileStore() override;

    // The best tile there is for `key` (exact, or a first picture of it), or null; a
    // missing or inexact one is computed, and tileReady() says when.
    std::shared_ptr<const WaterfallTile> tile(const TileKey &key);
    // The tile if it is cached, without asking for it.
    std::shared_ptr<const WaterfallTile> cachedTile(const TileKey &key) const;
    // Tiles asked for before this call and not begun yet are no longer wanted.
    void forgetRequests();

    std::size_t cachedBytes() const { return m_bytes; }
    int pendingCount() const { return int(m_pending.size()); }

Q_SIGNALS:
    void tileReady();

private:
    struct Entry
    {
        std::shared_ptr<const WaterfallTile> tile;
        std::list<quint64>::iterator age;
    };
    static quint64 hashOf(const TileKey &key);
    void schedule(const TileKey &key, bool exact);
    void store(std::shared_ptr<const WaterfallTile> tile);

    std::shared_ptr<const SampleReader> m_reader;
    QThreadPool m_pool;
    HandOff m_handOff{this};
    QHash<quint64, Entry> m_cache;
    std::list<quint64> m_ages; // least recently used first
    std::size_t m_bytes = 0;
    QHash<quint64, bool> m_pending; // key -> exact asked for
    // Requests older than this are dropped when their turn comes.
    std::shared_ptr<std::atomic<quint64>> m_epoch = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
};
