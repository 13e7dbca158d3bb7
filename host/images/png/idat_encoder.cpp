#include "idat_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "group_deflater.h"
#include "image_codec.h"
#include "up_filter.h"

namespace images {

namespace {

// A group loses little by not seeing the group before it: its matches are
// mostly in its own rows.
// A zlib stream header: deflate, 32 KiB window, a fast level, no dictionary.
constexpr uint8_t ZlibHeader[2] = {0x78, 0x5E};
constexpr size_t TypeBytes = 4, AdlerBytes = 4;

}  // namespace

struct IdatEncoder::Group {
    size_t index = 0;          // in the image, from 0
    int32_t count = 0;         // rows held
    bool last = false;         // holds the image's last row
    std::vector<uint8_t> rows; // the row above the group, then its rows
    // "IDAT", the zlib header in the first group, the deflated rows, and room
    // for the stream's Adler-32 after the last group's.
    std::vector<uint8_t> chunk;
    size_t chunkSize = 0;
    size_t filteredSize = 0;
    uint32_t adler = 1, crc = 0;
    const char* error = nullptr;
    bool done = false;
};

struct IdatEncoder::Worker {
    GroupDeflater deflater;
    std::vector<uint8_t> filtered;
    std::thread thread;
};

IdatEncoder::IdatEncoder(PngOutput& out, const host::ImageShape& shape, int threads) : out_(out), shape_(shape) {
    size_t rowBytes = shape.rowBytes();
    groupRows_ = int32_t(std::clamp<size_t>(GroupBytes / rowBytes, 1, size_t(shape.rows)));
    size_t groupCount = (size_t(shape.rows) + size_t(groupRows_) - 1) / size_t(groupRows_);
    unsigned cores = threads > 0 ? unsigned(threads) : std::max(1u, std::thread::hardware_concurrency());
    size_t workerCount = std::min<size_t>({cores, groupCount, MaxThreads});
    size_t filteredBytes = size_t(groupRows_) * (rowBytes + 1);
    try {
        for (size_t i = 0; i < workerCount; ++i) {
            auto worker = std::make_unique<Worker>();
            worker->filtered.resize(filteredBytes);
            workers_.push_back(std::move(worker));
        }
        size_t chunkBytes =
            TypeBytes + sizeof ZlibHeader + workers_[0]->deflater.bound(filteredBytes) + AdlerBytes;
        // Enough for every worker to be busy while the older half is written.
        for (size_t i = 0; i < std::max<size_t>(2 * workerCount, 3); ++i) {
            auto group = std::make_unique<Group>();
            group->rows.resize(size_t(groupRows_ + 1) * rowBytes);
            group->chunk.resize(chunkBytes);
            groups_.push_back(std::move(group));
        }
        for (auto& worker : workers_) worker->thread = std::thread(&IdatEncoder::work, this, std::ref(*worker));
    } catch (const std::bad_alloc&) {
        stop();
        throw host::HostError(out_.name() + ": there is not enough memory to compress the image");
    } catch (const std::system_error&) {
        stop();
        throw host::HostError(out_.name() + ": the threads that compress the image cannot be started");
    }
}

IdatEncoder::~IdatEncoder() { stop(); }

void IdatEncoder::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (auto& worker : workers_)
        if (worker->thread.joinable()) worker->thread.join();
}

void IdatEncoder::putRows(const uint8_t* rows, int32_t count) {
    size_t rowBytes = shape_.rowBytes();
    while (count > 0) {
        Group& group = openGroup();
        int32_t take = std::min(count, groupRows_ - group.count);
        std::memcpy(group.rows.data() + size_t(group.count + 1) * rowBytes, rows, size_t(take) * rowBytes);
        group.count += take;
        rowsTaken_ += take;
        rows += size_t(take) * rowBytes;
        count -= take;
        if (group.count == groupRows_ || rowsTaken_ == shape_.rows) submit(group);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wakeWorkers(lock);
}

void IdatEncoder::finish() { writeDone(queued_); }

IdatEncoder::Group& IdatEncoder::openGroup() {
    if (open_) return *open_;
    size_t ring = groups_.size();
    // A full ring: wait for its older half, so that the threads go on with
    // the younger half meanwhile and this thread sleeps once for many groups.
    writeDone(queued_ == ring ? ring / 2 : 0);
    Group& group = *groups_[(head_ + queued_) % ring];
    const Group& previous = *groups_[(head_ + queued_ + ring - 1) % ring];
    size_t rowBytes = shape_.rowBytes();
    // The first row is predicted from zeros, every other from the row above it.
    if (nextIndex_ == 0)
        std::fill_n(group.rows.begin(), rowBytes, uint8_t(0));
    else
        std::memcpy(group.rows.data(), previous.rows.data() + size_t(previous.count) * rowBytes, rowBytes);
    group.index = nextIndex_++;
    group.count = 0;
    group.last = false;
    group.done = false;
    group.error = nullptr;
    open_ = &group;
    return group;
}

void IdatEncoder::submit(Group& group) {
    group.last = rowsTaken_ == shape_.rows;
    open_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++queued_;
        ++waiting_;
    }
    writeDone(0);
}

void IdatEncoder::wakeWorkers(std::unique_lock<std::mutex>&) {
    // Under wine each wake-up is a round trip to its server: the idle threads
    // are woken together, once there is work for them and this thread is about
    // to leave them alone.
    if (idleWorkers_ > 0 && waiting_ > 0) workReady_.notify_all();
}

void IdatEncoder::writeDone(size_t atLeast) {
    atLeast = std::min(atLeast, queued_);
    if (atLeast > 0) awaitDone(*groups_[(head_ + atLeast - 1) % groups_.size()]);
    while (queued_ > 0) {
        Group& group = *groups_[head_];
        if (atLeast > 0)
            awaitDone(group);
        else if (!isDone(group))
            return;
        writeGroup(group);
        head_ = (head_ + 1) % groups_.size();
        --queued_;
        if (atLeast > 0) --atLeast;
    }
}

bool IdatEncoder::isDone(const Group& group) {
    std::lock_guard<std::mutex> lock(mutex_);
    return group.done;
}

void IdatEncoder::awaitDone(const Group& group) {
    std::unique_lock<std::mutex> lock(mutex_);
    wakeWorkers(lock);
    awaited_ = &group;
    groupDone_.wait(lock, [&] { return group.done; });
    awaited_ = nullptr;
}

void IdatEncoder::writeGroup(Group& group) {
    if (group.error) throw host::HostError(out_.name() + ": the image cannot be compressed (" + group.error + ")");
    adler_ = uint32_t(adler32_combine(adler_, group.adler, z_off_t(group.filteredSize)));
    size_t size = group.chunkSize;
    uint32_t crc = group.crc;
    if (group.last) {
        storeBigEndian(adler_, group.chunk.data() + size);
        crc = uint32_t(crc32(crc, group.chunk.data() + size, AdlerBytes));
        size += AdlerBytes;
    }
    out_.chunk(group.chunk.data(), size, crc);
}

void IdatEncoder::work(Worker& worker) {
    for (;;) {
        Group* group;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idleWorkers_;
            workReady_.wait(lock, [&] { return stopping_ || waiting_ > 0; });
            --idleWorkers_;
            if (stopping_) return;
            group = groups_[next_].get();
            next_ = (next_ + 1) % groups_.size();
            --waiting_;
        }
        compress(*group, worker);
        bool wake;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            group->done = true;
            wake = awaited_ == group;
        }
        if (wake) groupDone_.notify_one();
    }
}

void IdatEncoder::compress(Group& group, Worker& worker) const {
    size_t rowBytes = shape_.rowBytes();
    uint8_t* filtered = worker.filtered.data();
    for (int32_t row = 0; row < group.count; ++row)
        upFilterRow(group.rows.data() + size_t(row + 1) * rowBytes, group.rows.data() + size_t(row) * rowBytes,
                    rowBytes, filtered + size_t(row) * (rowBytes + 1));
    group.filteredSize = size_t(group.count) * (rowBytes + 1);
    group.adler = uint32_t(adler32(adler32(0, nullptr, 0), filtered, uInt(group.filteredSize)));

    uint8_t* chunk = group.chunk.data();
    std::memcpy(chunk, "IDAT", TypeBytes);
    size_t start = TypeBytes;
    if (group.index == 0) {
        std::memcpy(chunk + start, ZlibHeader, sizeof ZlibHeader);
        start += sizeof ZlibHeader;
    }
    size_t room = group.chunk.size() - start - AdlerBytes, written = 0;
    group.error = worker.deflater.deflate(filtered, group.filteredSize, group.last, chunk + start, room, written);
    if (group.error) return;
    group.chunkSize = start + written;
    group.crc = chunkCrc(chunk, group.chunkSize);
}

}  // namespace images
