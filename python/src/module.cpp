// _reelpack: the package's calls bound to Python. Paths arrive as str
// (reelpack/__init__.py takes os.PathLike and checks the arrays' dtype,
// contiguity and shape); every call runs the module without the GIL.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>

#include "frame_cursor.h"
#include "host_error.h"
#include "python_host.h"
#include "refusal.h"
#include "strip_calls.h"

namespace py = pybind11;
using reelpy::Description;

namespace {

using Frames = py::array_t<uint8_t, py::array::c_style>;

PyObject* ReelpackError = nullptr;  // reelpack's, held for the life of the process
PyObject* ReelpackOSError = nullptr;

// Makes the exception object first, so that errno can be set on it before it is raised. A
// systemError of 2 gives a ReelpackOSError whose errno is 2; a systemError of 0 gives a
// ReelpackError. Needs the GIL.
void raise(const reelpy::Refusal& refusal) {
    PyObject* type = refusal.systemError ? ReelpackOSError : ReelpackError;
    py::object error = py::reinterpret_borrow<py::object>(type)(refusal.sentence);
    // errno alone: with strerror set too, str() would give "[Errno N] ..."
    // instead of the sentence.
    if (refusal.systemError) error.attr("errno") = refusal.systemError;
    PyErr_SetObject(type, error.ptr());
}

// reelhost's warning, as a UserWarning at the caller of the package's call.
void warnOf(const Description& described) {
    // PyErr_WarnEx returns nonzero when a warning filter turns the warning into an error. Python's
    // error is then already set, and error_already_set carries it out through the C++ frames.
    if (described.warning && PyErr_WarnEx(PyExc_UserWarning, described.warning->c_str(), 2) != 0)
        throw py::error_already_set();
}

// Python holds the record as its bytes, in the host's byte order.
py::bytes recordBytes(const StripLayout& record) {
    return py::bytes(reinterpret_cast<const char*>(&record), sizeof record);
}

// The inverse of recordBytes. The size is compared before the copy, so memcpy neither reads past
// the bytes nor leaves part of the record unfilled. The result is a copy and does not depend on
// the bytes object afterwards.
StripLayout recordOf(const py::bytes& bytes) {
    const std::string text = bytes;
    StripLayout record{};
    if (text.size() != sizeof record)
        throw host::HostError("the layout record is " + std::to_string(text.size()) + " bytes, not " +
                              std::to_string(sizeof record));
    std::memcpy(&record, text.data(), sizeof record);
    return record;
}

// What info() gives, in the order of reelpack.StripInfo's fields.
py::tuple infoOf(const Description& d) {
    return py::make_tuple(d.layout.frameCount, d.layout.frameWidth, d.layout.frameHeight, d.layout.leadingRows,
                          d.plan.gridRows, d.plan.gridColumns, recordBytes(d.layout));
}

// Call with the GIL held. It is released for the module's work only, and the inner block ends
// before warnOf, which runs Python code.
Description described(host::Host& host, const std::string& strip) {
    Description d;
    {
        py::gil_scoped_release unlocked;
        d = reelpy::describe(host, strip);
    }
    warnOf(d);
    return d;
}

// Hands the cell to numpy without copying its pixels: the vector moves to the heap, and the
// capsule, as the array's base, deletes it when the last array using the memory is gone. The
// vector must fill the shape: a cell of 7 rows and 5 columns needs 7 x 5 x 4 = 140 bytes.
py::array cellArray(std::vector<uint8_t> cell, const StripPlan& plan) {
    auto* owned = new std::vector<uint8_t>(std::move(cell));
    py::capsule free(owned, [](void* p) { delete static_cast<std::vector<uint8_t>*>(p); });
    return py::array_t<uint8_t>({py::ssize_t(plan.cellHeight), py::ssize_t(plan.frameWidth), py::ssize_t(4)},
                                owned->data(), free);
}

// The iterator object behind reelpack.iter_frames.
class Cursor {
public:
    // The strip is described without the GIL; the warning waits until the GIL is back.
    explicit Cursor(const std::string& strip)
        : cursor_(reelpy::refusing("cannot read the frames of " + strip, [&] {
              py::gil_scoped_release unlocked;
              return std::make_unique<reelpy::FrameCursor>(strip);
          })) {
        warnOf(cursor_->description());
    }
    ~Cursor() { close(); }
    py::object next() {
        // None stands both for a closed cursor and for the end of the strip.
        if (!cursor_) return py::none();
        std::optional<std::vector<uint8_t>> cell;
        {
            // The wait for a cell can be long, so other Python threads may run meanwhile. The GIL
            // is back before None or an array is returned.
            py::gil_scoped_release unlocked;
            cell = cursor_->next();
        }
        if (!cell) return py::none();
        return cellArray(std::move(*cell), cursor_->description().plan);
    }
    void close() {
        // Destroying the FrameCursor joins its thread, so the GIL is released for the wait.
        // Closing twice does no harm, as the second reset finds a null pointer.
        py::gil_scoped_release unlocked;
        cursor_.reset();
    }

private:
    std::unique_ptr<reelpy::FrameCursor> cursor_;
};

}  // namespace

// The functions below share one pattern: withHost makes a host for the call and turns C++ failures
// into RefusalError. Python objects are read or made with the GIL held, and the module's work gets
// only plain pointers and C++ values while it is released.
PYBIND11_MODULE(_reelpack, m) {
    m.doc() = "The module's calls on strips; use the package reelpack, which documents them.";
    // The package defines its errors before it imports the extension.
    const py::module_ package = py::module_::import("reelpack");
    // release() gives up the reference without dropping the count, so the type outlives the local
    // object and raise() can use the bare pointer.
    ReelpackError = py::object(package.attr("ReelpackError")).release().ptr();
    ReelpackOSError = py::object(package.attr("ReelpackOSError")).release().ptr();
    // Only RefusalError is caught here; another exception leaves the lambda, and pybind11 goes on
    // to its next translator.
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const reelpy::RefusalError& e) {
            raise(e.refusal);
        }
    });

    m.def("info", [](const std::string& strip) {
        return reelpy::withHost("cannot describe " + strip, py::none(),
                                [&](host::Host& host) { return infoOf(described(host, strip)); });
    });
    m.def("read_frames", [](const std::string& strip, py::object progress) {
        return reelpy::withHost("cannot read the frames of " + strip, progress, [&](host::Host& host) {
            // The array must be sized before the pixels are read, so the strip is described first,
            // on the same host. With 3 frames of 7 rows and 5 columns the array is (3, 7, 5, 4),
            // 420 bytes.
            const Description d = described(host, strip);
            Frames frames({py::ssize_t(d.plan.frameCount), py::ssize_t(d.plan.cellHeight),
                           py::ssize_t(d.plan.frameWidth), py::ssize_t(4)});
            uint8_t* cells = frames.mutable_data();
            {
                py::gil_scoped_release unlocked;
                reelpy::readFrames(host, strip, d, cells);
            }
            return frames;
        });
    });
    m.def("read_grid", [](const std::string& strip, py::object progress) {
        return reelpy::withHost("cannot open " + strip, progress, [&](host::Host& host) {
            const Description d = described(host, strip);
            Frames grid({py::ssize_t(d.plan.imageRows), py::ssize_t(d.plan.imageCols), py::ssize_t(4)});
            uint8_t* image = grid.mutable_data();
            {
                py::gil_scoped_release unlocked;
                reelpy::readGrid(host, strip, d, image);
            }
            // The record goes out with the grid because write_grid takes the two together.
            return py::make_tuple(grid, recordBytes(d.layout));
        });
    });
    // None for leading_rows or layout arrives as an empty optional. With noconvert, an array that
    // is not C-ordered uint8 is turned down instead of being silently copied.
    m.def("write", [](const std::string& strip, Frames frames, std::optional<int32_t> leadingRows,
                      std::optional<py::bytes> layout, py::object progress) {
        reelpy::withHost("cannot pack " + strip, progress, [&](host::Host& host) {
            std::optional<StripLayout> record;
            if (layout) record = recordOf(*layout);
            // The shape and the data pointer are taken while the GIL is held. The parameter frames
            // keeps the buffer alive until the call returns, so the pointer stays valid without
            // the GIL.
            const reelpy::Cells cells{frames.shape(0), frames.shape(1), frames.shape(2), frames.data()};
            py::gil_scoped_release unlocked;
            reelpy::writeFrames(host, strip, cells, leadingRows, record);
        });
    }, py::arg("strip"), py::arg("frames").noconvert(), py::arg("leading_rows"), py::arg("layout"),
       py::arg("progress"));
    m.def("write_grid", [](const std::string& strip, Frames grid, py::bytes layout, py::object progress) {
        reelpy::withHost("cannot save " + strip, progress, [&](host::Host& host) {
            // Unlike write, this call needs a record; one of the wrong size is refused before the
            // grid is looked at.
            const StripLayout record = recordOf(layout);
            const uint8_t* image = grid.data();
            const int64_t rows = grid.shape(0), cols = grid.shape(1);
            py::gil_scoped_release unlocked;
            reelpy::writeGrid(host, strip, image, rows, cols, record);
        });
    }, py::arg("strip"), py::arg("grid").noconvert(), py::arg("layout"), py::arg("progress"));
    m.def("open_image", [](const std::string& strip, const std::string& image) {
        reelpy::withHost("cannot open " + strip, py::none(), [&](host::Host& host) {
            py::gil_scoped_release unlocked;
            reelpy::openImage(host, strip, image);
        });
    });
    m.def("save_image", [](const std::string& image, const std::string& strip) {
        // The refusal names strip, the file to be written, even when image is what cannot be read.
        reelpy::withHost("cannot save " + strip, py::none(), [&](host::Host& host) {
            py::gil_scoped_release unlocked;
            reelpy::saveImage(host, image, strip);
        });
    });
    // next gives None at the end and does not raise StopIteration, so its caller must test for
    // None.
    py::class_<Cursor>(m, "FrameCursor")
        .def(py::init<const std::string&>())
        .def("next", &Cursor::next)
        .def("close", &Cursor::close);
}
