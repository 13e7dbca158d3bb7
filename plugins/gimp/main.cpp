// file-reelpack: the GIMP 2.10 plug-in that opens strips and exports them,
// through the host library driving the module as reelhost does. GIMP starts
// it once for every call of one of its procedures.
#include <libgimp/gimp.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "export_strip.h"
#include "host.h"
#include "host_error.h"
#include "load_strip.h"
#include "module_loader.h"
#include "temporary_files.h"

namespace {

constexpr const char* LoadGrid = "file-reelpack-load";
constexpr const char* LoadFrames = "file-reelpack-load-frames";
constexpr const char* Save = "file-reelpack-save";
constexpr const char* MimeType = "application/x-reelpack";
constexpr const char* Extensions = "rpk";
// GEGL's tile cache in the plug-in: rows only pass through it on their way
// to or from GIMP, which holds the image.
constexpr size_t PluginTileCache = size_t(16) << 20;
// The trailer's magic, 36 bytes before the end of the file.
constexpr const char* Magic = "-36,string,Tqpk";

// GimpParamDef's texts are not const in libgimp 2.10's header, though GIMP
// only reads them.
GimpParamDef argument(GimpPDBArgType type, const char* name, const char* description) {
    return {type, const_cast<gchar*>(name), const_cast<gchar*>(description)};
}

void query() {
    static const GimpParamDef loadArguments[] = {
        argument(GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"),
        argument(GIMP_PDB_STRING, "filename", "The name of the file to load"),
        argument(GIMP_PDB_STRING, "raw-filename", "The name entered"),
    };
    static const GimpParamDef loadResults[] = {
        argument(GIMP_PDB_IMAGE, "image", "Output image"),
    };
    static const GimpParamDef saveArguments[] = {
        argument(GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"),
        argument(GIMP_PDB_IMAGE, "image", "Input image"),
        argument(GIMP_PDB_DRAWABLE, "drawable", "Drawable to export (the image's layers are taken)"),
        argument(GIMP_PDB_STRING, "filename", "The name of the file to export the image in"),
        argument(GIMP_PDB_STRING, "raw-filename", "The name entered"),
    };
    const auto install = [](const char* name, const char* blurb, const char* help, const char* label,
                            const char* types, const GimpParamDef* arguments, int argumentCount,
                            const GimpParamDef* results, int resultCount) {
        gimp_install_procedure(name, blurb, help, "Reelpack developers", "Reelpack developers", "2026", label, types,
                               GIMP_PLUGIN, argumentCount, resultCount, arguments, results);
    };
    install(LoadGrid, "Opens a Reelpack strip as one grid image",
            "The frames laid out as the module's grid, in one RGBA layer; the layout record goes into the "
            "persistent parasite reelpack-layout, so that an export writes the strip again.",
            "Reelpack strip", nullptr, loadArguments, G_N_ELEMENTS(loadArguments), loadResults,
            G_N_ELEMENTS(loadResults));
    install(LoadFrames, "Opens a Reelpack strip with one layer per frame",
            "Each frame in a layer of its own, frame 0 at the bottom, named for Filters > Animation > Playback; "
            "the layout record goes into the persistent parasite reelpack-layout.",
            "Reelpack strip as frames", nullptr, loadArguments, G_N_ELEMENTS(loadArguments), loadResults,
            G_N_ELEMENTS(loadResults));
    install(Save, "Exports a Reelpack strip",
            "A grid or frames image opened from a strip is written with its layout record; an image of two or "
            "more layers of one size without one becomes a new strip of those frames, frame 0 at the bottom.",
            "Reelpack strip", "RGB*, GRAY*, INDEXED*", saveArguments, G_N_ELEMENTS(saveArguments), nullptr, 0);
    for (const char* load : {LoadGrid, LoadFrames}) {
        gimp_register_file_handler_mime(load, MimeType);
        gimp_register_magic_load_handler(load, Extensions, "", Magic);
    }
    // Found by its name or its magic, a strip opens as a grid; the frames are
    // the second choice, taken by name.
    gimp_register_file_handler_priority(LoadFrames, 1);
    gimp_register_file_handler_mime(Save, MimeType);
    gimp_register_save_handler(Save, Extensions, "");
}

// GIMP's progress bar, moved when the module reports a step that shows.
std::function<void(int32_t, int32_t)> progressBar(const std::string& what) {
    gimp_progress_init(what.c_str());
    auto shown = std::make_shared<int>(-1);
    return [shown](int32_t done, int32_t total) {
        if (total <= 0) return;
        const int permille = int(std::lround(1000.0 * done / total));
        if (permille == *shown) return;
        *shown = permille;
        gimp_progress_update(permille / 1000.0);
    };
}

void run(const gchar* name, gint argumentCount, const GimpParam* arguments, gint* resultCount, GimpParam** results) {
    static GimpParam values[2];
    *resultCount = 1;
    *results = values;
    values[0].type = GIMP_PDB_STATUS;
    values[0].data.d_status = GIMP_PDB_SUCCESS;
    const std::string procedure = name;
    const bool saving = procedure == Save;
    if (argumentCount < (saving ? 4 : 2)) {
        values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
        return;
    }
    // babl's cache of conversions, read at its start, takes some 360 MB once
    // GIMP has filled it; the plug-in passes GIMP's own pixel format, which
    // needs no conversion, so it starts babl without.
    g_setenv("BABL_INHIBIT_CACHE", "1", FALSE);
    gegl_init(nullptr, nullptr);
    // GIMP hands its plug-ins the cache size of GIMP itself; the plug-in holds
    // only a window of the image, and the tiles it has written are GIMP's.
    g_object_set(gegl_config(), "tile-cache-size", guint64(PluginTileCache), nullptr);

    const std::string path = arguments[saving ? 3 : 1].data.d_string ? arguments[saving ? 3 : 1].data.d_string : "";
    std::string error;
    try {
        std::unique_ptr<host::Module> module = host::Module::load("");
        host::Host host(*module);
        host.onProgress = progressBar((saving ? "Exporting " : "Opening ") + path);
        if (saving) {
            gimpplugin::exportStrip(host, arguments[1].data.d_image, path);
        } else {
            const gint32 image =
                procedure == LoadFrames ? gimpplugin::loadFrames(host, path) : gimpplugin::loadGrid(host, path);
            *resultCount = 2;
            values[1].type = GIMP_PDB_IMAGE;
            values[1].data.d_image = image;
        }
        gimp_progress_update(1.0);
        return;
    } catch (const host::HostError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "there is not enough memory";
    } catch (const std::exception& e) {
        error = "an unexpected failure (" + std::string(e.what()) + ")";
    }
    static std::string message;  // GIMP reads the result after run returns
    message = error;
    *resultCount = 2;
    values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = const_cast<gchar*>(message.c_str());
}

const GimpPlugInInfo PlugInInfo = {nullptr, nullptr, query, run};

}  // namespace

int main(int argc, char** argv) {
    // GIMP ends a plug-in it quits or loses with exit(): its temporary files go.
    std::atexit(reelhost::removeTemporaries);
    return gimp_main(&PlugInInfo, argc, argv);
}
