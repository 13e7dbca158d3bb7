// A PNG's image data, filtered and deflated on several threads. The rows are
// cut into groups of about GroupBytes; each group is compressed on its own as
// raw deflate ended by a sync flush, so that the groups join into one zlib
// stream at byte boundaries, and its Adler-32 is combined into the stream's.
// Groups become IDAT chunks in order as soon as they are done; only a few
// groups are held at once, whatever the image's size. A small image is
// compressed group by group on the caller's thread instead.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "image_rows.h"
#include "png_output.h"

namespace images {

class IdatEncoder {
public:
    static constexpr size_t GroupBytes = size_t(256) << 10;
    // Beyond it the thread that hands over the rows is the limit (measured),
    // and under wine every thread costs about 1 MiB more.
    static constexpr unsigned MaxThreads = 8;
    // Images of at most this many groups are compressed on the caller's
    // thread: starting threads costs more than they save below about 1 MiB,
    // and frames writes thousands of small images (bench/png_codecs).
    static constexpr size_t InlineGroups = 4;

    // Starts the threads unless the image is small (threads 0: one per core,
    // at most MaxThreads in any case). Throws host::HostError.
    IdatEncoder(PngOutput& out, const host::ImageShape& shape, int threads);
    ~IdatEncoder();

    // The next rows of the image, as RowSink::putRows takes them.
    void putRows(const uint8_t* rows, int32_t count);
    // Writes what is still being compressed; all rows must have come.
    void finish();

private:
    struct Group;
    struct Worker;

    Group& openGroup();
    void submit(Group& group);
    // Writes the oldest groups that are done, waiting for the first atLeast.
    void writeDone(size_t atLeast);
    void wakeWorkers(std::unique_lock<std::mutex>& lock);
    bool isDone(const Group& group);
    void awaitDone(const Group& group);
    void writeGroup(Group& group);
    void work(Worker& worker);
    void compress(Group& group, Worker& worker) const;
    void stop();

    PngOutput& out_;
    host::ImageShape shape_;
    int32_t groupRows_ = 1;
    int32_t rowsTaken_ = 0;
    uint32_t adler_ = 1;  // of the filtered rows written so far

    std::vector<std::unique_ptr<Group>> groups_;  // a ring, oldest first from head_
    size_t head_ = 0, queued_ = 0;                // queued_: groups from head_ not yet written
    Group* open_ = nullptr;                       // the group that rows go into
    size_t nextIndex_ = 0;                        // of the next group opened

    bool inline_ = false;  // at most InlineGroups groups, compressed on the caller's thread
    std::vector<std::unique_ptr<Worker>> workers_;
    std::mutex mutex_;
    std::condition_variable workReady_, groupDone_;
    size_t next_ = 0, waiting_ = 0;  // the next group to compress, and how many wait
    size_t idleWorkers_ = 0;
    const Group* awaited_ = nullptr;  // what this thread sleeps for
    bool stopping_ = false;
};

}  // namespace images
