// SPDX-License-Identifier: GPL-3.0-or-later
// The waterfall tiles of one capture, computed off the main thread and cached.
#include "ui/capture/TileStore.h"

#include "capture/FramePower.h"

#include <algorithm>
#include <bit>
#include <thread>

TileStore::TileStore(std::shared_ptr<const SampleReader> reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader))
{
    // One core stays for the window and the rest of the application; past eight threads
    // the tiles come no faster from a disk, and each thread's memory counts.
    m_pool.setMaxThreadCount(std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 8));
}

TileStore::~TileStore()
{
    m_closing->store(true);
    m_pool.clear();
    m_pool.waitForDone();
}

quint64 TileStore::hashOf(const TileKey &key)
{
    return quint64(std::countr_zero(unsigned(key.fftSize))) << 58 ^
           quint64(std::countr_zero(quint64(key.pairsPerColumn))) << 51 ^ quint64(key.index);
}

std::shared_ptr<const WaterfallTile> TileStore::tile(const TileKey &key)
{
    const quint64 hash = hashOf(key);
    const auto found = m_cache.find(hash);
    if (found != m_cache.end()) {
        m_ages.splice(m_ages.end(), m_ages, found->age);
        if (!found->tile->exact)
            schedule(key, true);
        return found->tile;
    }
    // A first picture at once, from a few frames per column; then every frame.
    schedule(key, false);
    schedule(key, true);
    return nullptr;
}

std::shared_ptr<const WaterfallTile> TileStore::cachedTile(const TileKey &key) const
{
    const auto found = m_cache.find(hashOf(key));
    return found == m_cache.end() ? nullptr : found->tile;
}

void TileStore::forgetRequests()
{
    m_epoch->fetch_add(1);
    m_pending.clear();
}

void TileStore::schedule(const TileKey &key, bool exact)
{
    const quint64 hash = hashOf(key);
    const auto pending = m_pending.find(hash);
    if (pending != m_pending.end() && (pending.value() || !exact))
        return;
    m_pending.insert(hash, exact || (pending != m_pending.end() && pending.value()));
    const quint64 epoch = m_epoch->load();
    HandOff::Sender sender = m_handOff.sender();
    auto reader = m_reader;
    auto epochs = m_epoch;
    auto closing = m_closing;
    // The first pictures go first: a whole view of them costs less than one exact tile.
    m_pool.start(
        [=, this] {
            if (closing->load() || epochs->load() != epoch)
                return;
            thread_local std::unique_ptr<FramePower> transform;
            if (!transform || transform->size() != key.fftSize)
                transform = std::make_unique<FramePower>(key.fftSize);
            std::shared_ptr<const WaterfallTile> tile =
                computeTile(*reader, key, exact ? 0 : 2, *transform,
                            [&] { return closing->load() || epochs->load() != epoch; });
            if (tile)
                sender.post([this, tile] { store(tile); });
        },
        exact ? 0 : 1);
}

void TileStore::store(std::shared_ptr<const WaterfallTile> tile)
{
    const quint64 hash = hashOf(tile->key);
    if (tile->exact)
        m_pending.remove(hash);
    const auto found = m_cache.find(hash);
    if (found != m_cache.end()) {
        if (found->tile->exact && !tile->exact)
            return;
        m_bytes -= found->tile->bytes();
        m_ages.erase(found->age);
        m_cache.erase(found);
    }
    m_bytes += tile->bytes();
    m_ages.push_back(hash);
    m_cache.insert(hash, Entry{std::move(tile), std::prev(m_ages.end())});
    while (m_bytes > cacheBytes && m_ages.size() > 1) {
        const auto oldest = m_cache.find(m_ages.front());
        m_bytes -= oldest->tile->bytes();
        m_cache.erase(oldest);
        m_ages.pop_front();
    }
    Q_EMIT tileReady();
}
