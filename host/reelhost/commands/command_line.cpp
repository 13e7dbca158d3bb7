/*
 * Parses the arguments and runs one command from a table whose rows hold the command's texts,
 * options, input files and run. The rows' option functions bind the options to one shared Requests
 * object, the parse fills it, and the chosen row reads its part back. Input files are checked
 * first, then the module is loaded and, for rows that drive it, a host is set up. Reasons for
 * failure come back as exceptions or problem texts, and one place joins them to the row's task and
 * returns 1. A new command takes a row in the table and a member in Requests.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <new>

#include "commands.h"
#include "console_cancel.h"
#include "host_error.h"
#include "input_file.h"
#include "printed_names.h"
#include "program_kind.h"
#include "reelpack_version.h"
#include "system.h"
#include "terminal_progress.h"

namespace reelhost {

namespace {

// The flag and the option write straight into headless, which therefore has to outlive the parse;
// here it is a part of Requests.
void addHeadlessOptions(CLI::App* command, Headless& headless) {
    command->add_flag("--auto-close", headless.autoClose, "close the module's windows by themselves (headless runs)");
    command->add_option("--shots", headless.shotDir,
                        "like --auto-close, but wait for a screenshot of each window: writes DIR/ready-N, "
                        "waits for DIR/shot-N.done");
}

// Passing a filter makes CLI11 go through the declared commands, in place of those the user gave,
// so new rows of the table show up in the list by themselves.
std::string commandNames(CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

// CLI11 reports a missing or unknown command only as "A subcommand is
// required"; a person needs the word they typed and the words they could type.
int commandMissing(CLI::App& app, const CLI::ParseError& error, std::ostream& err) {
    // Holds the words the parser could not place. With none, the user typed no command; otherwise
    // the first word is named, as an option if it starts with a dash and as a command if not.
    std::vector<std::string> rest = app.remaining();
    if (rest.empty()) err << "reelhost: a command is required";
    else if (rest.front().rfind('-', 0) == 0) err << "reelhost: unknown option " << rest.front();
    else err << "reelhost: unknown command " << rest.front();
    err << "; the commands are " << commandNames(app) << ".\nRun reelhost --help for more information.\n";
    // Keeps CLI11's exit code for bad arguments, apart from the 1 of a command that ran and
    // failed.
    return error.get_exit_code();
}

// What the options of every command fill in; a run uses its command's part.
struct Requests {
    // Stays empty unless --module is given; moduleToLoad receives it either way.
    std::string modulePath;
    Headless about;
    OpenRequest open;
    std::string infoStrip;
    SaveRequest save;
    PackRequest pack;
    FramesRequest frames;
    ThumbnailRequest thumbnail;
};

// The loaded module, where it came from, and the host that drives it (none
// for a command that only reads the module's resources).
struct Loaded {
    // The members are references and a bare pointer to what runCommand holds, so a run function
    // must not keep them after it returns.
    const host::Module& module;
    const std::string& path;
    // Null in rows whose drivesModule is false; the other rows dereference it without a test.
    host::Host* host;
    std::ostream& err;  // for warnings; failures are thrown
};

// A command of the table: its options, what a failure of it could not do (the
// one prefix of every failure's reason), the input files it checks before
// anything runs, and its run.
struct Command {
    // The word typed on the command line, and the key by which the chosen row is found after the
    // parse, so it must be unique in the table.
    const char* name;
    const char* description;
    const char* example;
    // Called for every row before the parse, whichever command is then chosen, so it may only
    // declare options and not act on their values.
    void (*options)(CLI::App& command, Requests& r);
    // Called only once something has failed, when r is filled in. It gives the start of a
    // sentence, such as "cannot open a.rpk", to which a colon and the reason are added.
    std::string (*task)(const Requests& r);
    // Files that must pass inputFileProblem before the module is loaded; an empty list means
    // nothing is checked up front.
    std::vector<std::string> (*inputs)(const Requests& r);
    // Must be true when run uses loaded.host; false skips the host, the cancel handling and the
    // progress display.
    bool drivesModule;
    void (*run)(const Loaded& loaded, const Requests& r, std::ostream& out);
};

// The functions are lambdas without captures, which is what lets them convert to the plain
// pointers of Command. What they need therefore has to come through their parameters.
const Command Commands[] = {
    {"module", "print what the module's resources declare", "reelhost module",
     [](CLI::App&, Requests&) {},
     [](const Requests&) { return std::string("cannot read the module's resources"); },
     [](const Requests&) { return std::vector<std::string>(); },
     false,
     [](const Loaded& loaded, const Requests&, std::ostream& out) { printModule(loaded.module, loaded.path, out); }},
    {"about", "show the module's about box", "reelhost about",
     [](CLI::App& command, Requests& r) { addHeadlessOptions(&command, r.about); },
     [](const Requests&) { return std::string("cannot show the module's about box"); },
     [](const Requests&) { return std::vector<std::string>(); },
     true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) { showAbout(*loaded.host, r.about, out); }},
    {"open", "open a strip and write it as an RGBA PNG or PAM image plus sidecar", "reelhost open sample.rpk -o grid.png",
     [](CLI::App& command, Requests& r) {
         // No check for an existing file here: the path is listed in the row's inputs, so a
         // missing file is reported as this command's failure, with its task in front, and not as
         // a parse error.
         command.add_option("strip", r.open.strip, "strip file")->required();
         command.add_option("-o,--output", r.open.image, "image to write, .png or .pam; - for standard output")->required();
         command.add_option("--format", r.open.format, "png or pam (default: from the output's name)")
             ->check(CLI::IsMember({"png", "pam"}));
         command.add_option("--sidecar", r.open.sidecar,
                            "sidecar to write (default: image path + .reelpack; none for standard output)");
     },
     [](const Requests& r) { return "cannot open " + r.open.strip; },
     [](const Requests& r) { return std::vector<std::string>{r.open.strip}; }, true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) { openStrip(*loaded.host, r.open, out, loaded.err); }},
    {"info", "print the image, grid and layout record of a strip", "reelhost info sample.rpk",
     [](CLI::App& command, Requests& r) {
         command.add_option("strip", r.infoStrip, "strip file")->required();
     },
     [](const Requests& r) { return "cannot describe " + r.infoStrip; },
     [](const Requests& r) { return std::vector<std::string>{r.infoStrip}; }, true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) { describeStrip(*loaded.host, r.infoStrip, out); }},
    {"save", "write a PNG or PAM grid image and its sidecar back as a strip", "reelhost save grid.png -o sample.rpk",
     [](CLI::App& command, Requests& r) {
         // This one may be "-", which the row's list of inputs leaves out.
         command.add_option("image", r.save.image, "grid image, .png or .pam; - for standard input (with --sidecar)")
             ->required();
         command.add_option("-o,--output", r.save.strip, "strip file to write; - for standard output")->required();
         command.add_option("--sidecar", r.save.sidecar, "sidecar to read (default: image path + .reelpack)");
         addHeadlessOptions(&command, r.save.headless);
     },
     [](const Requests& r) { return "cannot save " + r.save.strip; },
     [](const Requests& r) {
         // Standard input is no file to look for, so nothing is checked up front in that case.
         return r.save.image == StandardInput ? std::vector<std::string>() : std::vector<std::string>{r.save.image};
     },
     true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) { saveStrip(*loaded.host, r.save, out, loaded.err); }},
    {"pack", "make a new strip from images of one size (PNG or PAM), in order",
     "reelhost pack frames/frame_%04d.png -o new.rpk",
     [](CLI::App& command, Requests& r) {
         // These can be folders, patterns or "-" as well as files, so the row's inputs stay empty
         // and nothing is checked before the run.
         command.add_option("images", r.pack.images,
                            "images, folders of images, or a numbered pattern such as frame_%04d.png; - alone for a "
                            "stream of PAM images on standard input")
             ->required();
         command.add_option("-o,--output", r.pack.strip, "strip file to write; - for standard output")->required();
         // A negative count is refused by the parser, so it ends with CLI11's message and exit
         // code and not with this command's task.
         command.add_option("--leading-rows", r.pack.leadingRows, "rows added above each frame")
             ->check(CLI::NonNegativeNumber);
         command.add_option("--leading-colour", r.pack.leadingColour, "their colour, RRGGBBAA hex (default 00000000)");
         command.add_option("--format-word", r.pack.formatWord,
                            "the trailer's formatWord, 0x and up to 8 hex digits (default 0)");
         command.add_option("--opaque", r.pack.opaqueShort, "the trailer's opaqueShort, 0x and up to 4 hex digits (default 0)");
         command.add_option("--tail", r.pack.tailBytes, "the trailer's tailBytes, 20 hex digits (default zeros)");
         command.add_option("--fields", r.pack.fieldsFile,
                            "take those fields and the leading rows from this file, as `frames` writes it");
     },
     [](const Requests& r) { return "cannot pack " + r.pack.strip; },
     [](const Requests&) { return std::vector<std::string>(); },
     true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) { packStrip(*loaded.host, r.pack, out, loaded.err); }},
    {"frames", "write every frame of a strip as its own image", "reelhost frames sample.rpk -o frames",
     [](CLI::App& command, Requests& r) {
         command.add_option("strip", r.frames.strip, "strip file")->required();
         command.add_option("-o,--output", r.frames.directory,
                            "a new or empty folder for the frames; - for a stream of PAM images on standard output")
             ->required();
         // Compared exactly, so only the lower-case words pass.
         command.add_option("--format", r.frames.format, "png or pam (default png; pam for standard output)")
             ->check(CLI::IsMember({"png", "pam"}));
         command.add_flag("--without-leading-rows", r.frames.withoutLeadingRows,
                          "leave out the leading rows of each cell (kept by default)");
     },
     [](const Requests& r) { return "cannot write the frames of " + r.frames.strip; },
     [](const Requests& r) { return std::vector<std::string>{r.frames.strip}; }, true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) { writeFrames(*loaded.host, r.frames, out, loaded.err); }},
    {"thumbnail", "write the first frame, fitted into a square, as a PNG (what a file manager shows)",
     "reelhost thumbnail sample.rpk -o thumb.png --size 128",
     [](CLI::App& command, Requests& r) {
         command.add_option("strip", r.thumbnail.strip, "strip file")->required();
         command.add_option("-o,--output", r.thumbnail.image, "PNG to write, whatever its name; - for standard output")->required();
         // capture_default_str puts the value that size holds at this moment into the help text,
         // so the default has to be set in the request itself before the options are declared.
         command.add_option("--size", r.thumbnail.size, "the square's side in pixels, 1 to 32767; a smaller frame keeps its size")
             ->capture_default_str();
     },
     [](const Requests& r) { return "cannot make a thumbnail of " + r.thumbnail.strip; },
     [](const Requests& r) { return std::vector<std::string>{r.thumbnail.strip}; }, true,
     [](const Loaded& loaded, const Requests& r, std::ostream& out) {
         writeThumbnail(*loaded.host, r.thumbnail, out, loaded.err);
     }},
};

// Loads the module and runs the command; what it throws is the reason.
void runCommand(const Command& command, const Requests& r, std::ostream& out, std::ostream& err) {
    // Kept in a local because Loaded refers to it; it has to last until the run returns.
    const std::string path = moduleToLoad(r.modulePath);
    std::unique_ptr<host::Module> module = host::Module::load(path);
    // Leaves before a host exists. The null pointer is the host member, which such a row must not
    // touch.
    if (!command.drivesModule) return command.run({*module, path, nullptr, err}, r, out);
    // Declared after the module and before cancel and progress, which are built on it. Destruction
    // runs the other way, so each is gone before the thing it uses.
    host::Host host(*module);
    ConsoleCancel cancel(host);
    // Drawn while the module reports progress: open, save, pack, frames.
    TerminalProgress progress(host, command.name);
    command.run({*module, path, &host, err}, r, out);
}

}  // namespace

// Gives 0 for success, 1 for a command that failed or was cancelled, and CLI11's code when the
// parse stopped, which is 0 for --help and --version.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"reelhost: opens strip files into PNG or PAM grid images and saves them back, makes strips from "
                 "frames and takes them apart, through the module. This is " + std::string(ProgramKind) + ".",
                 "reelhost"};
    // Before the commands, which inherit it: people run reelhost from a Linux
    // shell, where /work/x.rpk is a path, not the option "work/x.rpk".
    app.allow_windows_style_options(false);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    // Exactly one command, so that taking the front of the parsed commands below is valid.
    app.require_subcommand(1);
    app.set_version_flag("--version", "reelhost " REELPACK_VERSION, "print the version and exit");
    // Must exist before the options are declared and last through the run, since the options store
    // references into it.
    Requests requests;
    app.add_option("--module", requests.modulePath,
                   "the module to load, by the Windows program only (default: reelpack.dll beside reelhost.exe)");
    for (const Command& command : Commands) {
        CLI::App* sub = app.add_subcommand(command.name, command.description);
        sub->group("Commands");
        sub->footer(std::string("Example: ") + command.example);
        // Comes after allow_windows_style_options above, and before the parse, which has to know
        // the options of every command.
        command.options(*sub, requests);
    }
    app.footer("Example: reelhost open sample.rpk -o grid.png    (reelhost COMMAND --help: that command's options)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& e) {
        // CLI11 raises RequiredError for a missing option of a command as well; then a command is
        // present and its own message fits. This catch stands before that of ParseError, its base
        // class, or it would not be reached.
        if (app.get_subcommands().empty()) return commandMissing(app, e, err);
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }

    // A std::string, so the comparison with the names in the table below is by content and not by
    // address.
    const std::string chosen = app.get_subcommands().front()->get_name();
    // The result needs no test against the end: the app's commands were all made from this table,
    // so the name is found.
    const Command& command = *std::find_if(std::begin(Commands), std::end(Commands),
                                           [&](const Command& c) { return chosen == c.name; });
    // The one place that says what could not be done; every failure below
    // carries only its reason.
    auto fail = [&](const std::string& reason) {
        // Sends out what the command has printed so far before the error follows on the other
        // stream.
        out.flush();
        // The whole sentence passes through printable, because both the task and the reason can
        // carry a file name. For a strip a.rpk and a reason R, printable gets "cannot open a.rpk:
        // R".
        err << "reelhost: " << printable(command.task(requests) + ": " + reason) << std::endl;
        return 1;
    };
    // Runs before the module is loaded, so a mistyped path is reported even where the module could
    // not be. An empty problem means the file passed, and the first problem ends the run.
    for (const std::string& input : command.inputs(requests))
        if (std::string problem = inputFileProblem(input); !problem.empty()) return fail(problem);
    try {
        runCommand(command, requests, out, err);
    } catch (const host::HostError& e) {
        // Carries the reason alone; fail puts the task in front, so a command that names its task
        // in the exception would say it twice.
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        // This catch stands ahead of the one for std::exception, from which bad_alloc derives, to
        // give memory shortage its own words.
        return fail("there is not enough memory");
    } catch (const std::exception& e) {
        return fail("an unexpected failure (" + std::string(e.what()) + ")");
    }
    // A cancel that came before the module could see it, or after its last
    // testAbort, still ends the run as cancelled.
    if (cancelRequested()) return fail("cancelled");
    return 0;
}

}  // namespace reelhost
