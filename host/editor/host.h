// The stand-in image editor itself: it lends a loaded module memory and a file,
// answers its callbacks, and drives its selectors the way the editor does,
// moving the image through a store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "document.h"
#include "module_loader.h"
#include "reelpack/host_interface.h"

namespace host {

class Host {
public:
    explicit Host(Module& module);
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    std::array<Fixed16, 2> hostPitch{0x00010000, 0x00010000};  // the host's answer to selector 12
    void* ownerWindow = nullptr;                                // the window dialogs belong to
    std::function<void(int32_t done, int32_t total)> onProgress;
    std::function<bool()> cancelRequested;                      // asked at every testAbort

    // Whole operations as the editor runs them. Each returns the module's first
    // nonzero result, or 0; a failed open leaves doc without its layout record,
    // a failed save leaves the file as the module left it. When the host itself
    // has to stop the module (a piece outside the image or the store, a loop
    // that does not end, a store that cannot hold or write the image), it runs
    // the operation's finish selector, closes the file and throws: HostError,
    // or what the store threw. Setup failures (a file that cannot be opened) throw
    // HostError too.
    int16_t open(const std::string& path, Document& doc);  // the whole image, into doc.pixels
    int16_t open(const std::string& path, Document& doc, ImageStore& store);
    // Prepare, start and finish only: the image description without the pixels.
    int16_t describe(const std::string& path, Document& doc);
    // Creates path empty and writes the document into it.
    int16_t save(const Document& doc, const std::string& path);  // from doc.pixels
    int16_t save(const Document& doc, ImageFeed& feed, const std::string& path);
    // The About selector, with or without an operation under way; the result
    // cell is preset to presetResult, which a call without state leaves alone.
    int16_t about(int16_t presetResult = 0);
    // The size of the last buffer the module asked for that this process could
    // not hold (the host refused it with ErrNoMemory); 0 when none, per operation.
    int32_t refusedBufferBytes = 0;

protected:
    // One operation step by step, as the whole operations above run it.
    void beginOperation();                        // a fresh data slot (0)
    void openFile(const std::string& path, bool forWriting);
    void closeFile();
    int16_t call(int32_t selector, int16_t presetResult = 0x7777);  // one ENTRYPOINT1 call
    int16_t callRaw(int32_t selectorSlot, void* block, int16_t presetResult);
    HostParams& params() { return *params_; }
    HostSlot dataSlot() const { return dataSlot_; }
    // Copies the piece that pixelData/area hold into the image (open) or the
    // image's area into pixelData (save); false with a message when the area
    // lies outside the image, the buffer or what the store holds.
    bool takePiece(Document& doc, std::string* why);
    bool takePiece(ImageStore& store, std::string* why);
    bool givePiece(const Document& doc, std::string* why);
    bool givePiece(ImageFeed& feed, std::string* why);
    // Every buffer the module was lent and has not freed, and whether any guard
    // byte after a lent buffer or the host's block was overwritten.
    int buffersHeld() const;
    bool guardsIntact() const;
    // A new handle of size bytes, not cleared; and its block moved elsewhere,
    // as the editor may move it between calls.
    Handle newHandle(int32_t size);
    void moveHandleBlock(Handle handle);

    // The host's answers to the module's callbacks. A host built on this one may
    // stand in front of them. What they throw reaches the module as the
    // callback's refusal, and the caller once the module has returned.
    virtual void operationBegun() {}              // the block is set up for a new operation
    virtual void called(int32_t /*selector*/, int16_t /*result*/) {}  // after every entry-point call
    virtual int32_t answerAbort();                // testAbort: nonzero cancels
    virtual void answerProgress(int32_t done, int32_t total);
    virtual int32_t answerCallback(int32_t selector, HostSlot* data);
    virtual Handle lendHandle(int32_t size);      // null with MemError set: refused
    virtual int32_t lendBuffer(int32_t size, int32_t* bufferId);  // std::bad_alloc: refused for want of memory
    virtual void* lockLent(int32_t bufferId) noexcept;
    virtual int32_t freeLent(int32_t bufferId) noexcept;

private:
    int16_t startRead(const std::string& path, Document& doc);
    void stop(int32_t finishSelector);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Module& module_;
    HostParams* params_;
    HostSlot dataSlot_ = 0;
};

}  // namespace host
