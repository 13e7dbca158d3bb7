/*
 * Turns the program's arguments into one command's run and its outcome into an exit code. Parsing
 * fills a request object per command; after it the module is loaded, and for commands other than
 * module a host is built around it, with cancelling and progress attached. The command then writes
 * its results to out. Failures arrive as exceptions and become one line on err and exit code 1,
 * while errors in the arguments keep the exit code CLI11 gives them.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>

#include <new>

#include "command_error.h"
#include "commands.h"
#include "console_cancel.h"
#include "input_file.h"
#include "module_location.h"
#include "program_kind.h"
#include "reelpack_version.h"
#include "terminal_progress.h"

namespace reelhost {

namespace {

// The options keep references to headless and write into it during the parse, so it must live at
// least that long.
void addHeadlessOptions(CLI::App* command, Headless& headless) {
    command->add_flag("--auto-close", headless.autoClose, "close the module's windows by themselves (headless runs)");
    command->add_option("--shots", headless.shotDir,
                        "like --auto-close, but wait for a screenshot of each window: writes DIR/ready-N, "
                        "waits for DIR/shot-N.done");
}

// A CLI11 validator accepts by returning an empty string; other text is its complaint. These
// checks run during the parse, so a bad path ends the run before the module is loaded.
const CLI::Validator ExistingInput(inputFileProblem, "FILE");
// Lets the standard input name through without looking for a file called that.
const CLI::Validator ExistingInputOrStandardInput(
    [](const std::string& path) { return path == StandardInput ? std::string() : inputFileProblem(path); }, "FILE or -");

// The app owns the returned command. Callers keep the pointer because, after the parse, testing
// the command as a bool tells whether it was given.
CLI::App* addCommand(CLI::App& app, const char* name, const char* description, const char* example) {
    CLI::App* command = app.add_subcommand(name, description);
    command->group("Commands");
    command->footer(std::string("Example: ") + example);
    return command;
}

// With a filter CLI11 goes through the declared commands; without one it returns those given on
// the command line, which would be none when this list is needed.
std::string commandNames(CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

// CLI11 reports a missing or unknown command only as "A subcommand is
// required"; a person needs the word they typed and the words they could type.
int commandMissing(CLI::App& app, const CLI::ParseError& error, std::ostream& err) {
    // The words the parser could not place, in order; the first one decides the message. For
    // "reelhost opne x.rpk" that is "opne", reported as an unknown command, while a first word
    // that starts with a dash is called an option.
    std::vector<std::string> rest = app.remaining();
    if (rest.empty()) err << "reelhost: a command is required";
    else if (rest.front().rfind('-', 0) == 0) err << "reelhost: unknown option " << rest.front();
    else err << "reelhost: unknown command " << rest.front();
    err << "; the commands are " << commandNames(app) << ".\nRun reelhost --help for more information.\n";
    return error.get_exit_code();
}

}  // namespace

// Returns 0 when the command did its work, 1 when it failed or was cancelled, and CLI11's own code
// when the arguments were at fault.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"reelhost: opens strip files into PNG or PAM grid images and saves them back, makes strips from "
                 "frames and takes them apart, through the module. This is " + std::string(ProgramKind) + ".",
                 "reelhost"};
    // Before the commands, which inherit it: people run reelhost from a Linux
    // shell, where /work/x.rpk is a path, not the option "work/x.rpk".
    app.allow_windows_style_options(false);
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    // Exactly one command: the tests after the parse and the front() that names the progress
    // display rely on it.
    app.require_subcommand(1);
    // The two literals are joined by the compiler, so REELPACK_VERSION has to be a string literal.
    app.set_version_flag("--version", "reelhost " REELPACK_VERSION, "print the version and exit");
    // This and the request objects below are bound to options by reference. They are declared at
    // function level so that they outlive both the parse and the run.
    std::string modulePath;
    app.add_option("--module", modulePath, "the module to load, by the Windows program only (default: reelpack.dll beside reelhost.exe)");

    CLI::App* moduleCommand =
        addCommand(app, "module", "print what the module's resources declare", "reelhost module");

    Headless aboutHeadless;
    CLI::App* aboutCommand = addCommand(app, "about", "show the module's about box", "reelhost about");
    addHeadlessOptions(aboutCommand, aboutHeadless);

    OpenRequest open;
    CLI::App* openCommand = addCommand(app, "open", "open a strip and write it as an RGBA PNG or PAM image plus sidecar",
                                       "reelhost open sample.rpk -o grid.png");
    openCommand->add_option("strip", open.strip, "strip file")->required()->check(ExistingInput);
    openCommand->add_option("-o,--output", open.image, "image to write, .png or .pam; - for standard output")->required();
    // The match is exact, so PNG in capitals is refused.
    openCommand->add_option("--format", open.format, "png or pam (default: from the output's name)")
        ->check(CLI::IsMember({"png", "pam"}));
    openCommand->add_option("--sidecar", open.sidecar,
                            "sidecar to write (default: image path + .reelpack; none for standard output)");

    std::string infoStrip;
    CLI::App* infoCommand = addCommand(app, "info", "print the image, grid and layout record of a strip",
                                       "reelhost info sample.rpk");
    infoCommand->add_option("strip", infoStrip, "strip file")->required()->check(ExistingInput);

    SaveRequest save;
    CLI::App* saveCommand = addCommand(app, "save", "write a PNG or PAM grid image and its sidecar back as a strip",
                                       "reelhost save grid.png -o sample.rpk");
    // The image may be standard input, so this takes the validator that lets "-" pass; the strips
    // of open, info and frames must be files.
    saveCommand->add_option("image", save.image, "grid image, .png or .pam; - for standard input (with --sidecar)")
        ->required()
        ->check(ExistingInputOrStandardInput);
    saveCommand->add_option("-o,--output", save.strip, "strip file to write")->required();
    saveCommand->add_option("--sidecar", save.sidecar, "sidecar to read (default: image path + .reelpack)");
    addHeadlessOptions(saveCommand, save.headless);

    PackRequest pack;
    CLI::App* packCommand = addCommand(app, "pack", "make a new strip from images of one size (PNG or PAM), in order",
                                       "reelhost pack frames/frame_%04d.png -o new.rpk");
    // Not checked as an existing file: an argument can also be a folder, a numbered pattern or
    // "-", which that check is not made for.
    packCommand->add_option("images", pack.images,
                            "images, folders of images, or a numbered pattern such as frame_%04d.png; - alone for a "
                            "stream of PAM images on standard input")
        ->required();
    packCommand->add_option("-o,--output", pack.strip, "strip file to write")->required();
    // Refuses a negative count during the parse, before the module is loaded.
    packCommand->add_option("--leading-rows", pack.leadingRows, "rows added above each frame")->check(CLI::NonNegativeNumber);
    packCommand->add_option("--leading-colour", pack.leadingColour, "their colour, RRGGBBAA hex (default 00000000)");
    packCommand->add_option("--format-word", pack.formatWord, "the trailer's formatWord, 0x and up to 8 hex digits (default 0)");
    packCommand->add_option("--opaque", pack.opaqueShort, "the trailer's opaqueShort, 0x and up to 4 hex digits (default 0)");
    packCommand->add_option("--tail", pack.tailBytes, "the trailer's tailBytes, 20 hex digits (default zeros)");
    packCommand->add_option("--fields", pack.fieldsFile,
                            "take those fields and the leading rows from this file, as `frames` writes it");

    FramesRequest frames;
    CLI::App* framesCommand = addCommand(app, "frames", "write every frame of a strip as its own image",
                                         "reelhost frames sample.rpk -o frames");
    framesCommand->add_option("strip", frames.strip, "strip file")->required()->check(ExistingInput);
    framesCommand->add_option("-o,--output", frames.directory,
                              "a new or empty folder for the frames; - for a stream of PAM images on standard output")
        ->required();
    framesCommand->add_option("--format", frames.format, "png or pam (default png; pam for standard output)")
        ->check(CLI::IsMember({"png", "pam"}));
    framesCommand->add_flag("--without-leading-rows", frames.withoutLeadingRows,
                            "leave out the leading rows of each cell (kept by default)");

    app.footer("Example: reelhost open sample.rpk -o grid.png    (reelhost COMMAND --help: that command's options)");

    try {
        // CLI11 throws for --help and --version too; the catch for ParseError then prints their
        // text to out and returns 0.
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& e) {
        // A required option missing from a command raises the same error as a missing command.
        // Only when no command was recognised is the list of commands the useful answer.
        // RequiredError derives from ParseError, so its catch must stay first.
        if (app.get_subcommands().empty()) return commandMissing(app, e, err);
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }

    // What the run is for, to say what could not be done when something fails
    // that carries no sentence of its own.
    const std::string task = *openCommand    ? "cannot open " + open.strip
                             : *saveCommand  ? "cannot save " + save.strip
                             : *packCommand  ? "cannot pack " + pack.strip
                             : *framesCommand ? "cannot write the frames of " + frames.strip
                             : *infoCommand  ? "cannot describe " + infoStrip
                             : *aboutCommand ? "cannot show the module's about box"
                                             : "cannot read the module's resources";
    // Flushing out first keeps results already printed ahead of the error when both streams reach
    // the same terminal. The returned 1 is the exit code.
    auto fail = [&](const std::string& message) {
        out.flush();
        err << "reelhost: " << message << std::endl;
        return 1;
    };
    try {
        std::string path = moduleToLoad(modulePath);
        std::unique_ptr<host::Module> module = host::Module::load(path);
        // Reading the module's resources takes no host, so this command runs without one.
        if (*moduleCommand) printModule(*module, path, out);
        else {
            // The order of declaration matters: cancel and progress are built on the host and the
            // host on the module, and they are destroyed in reverse, so none outlives what it
            // uses.
            host::Host host(*module);
            ConsoleCancel cancel(host);
            // Drawn while the module reports progress: open, save, pack, frames.
            TerminalProgress progress(host, app.get_subcommands().front()->get_name());
            // At most one of these tests holds, because the parse accepted a single command.
            if (*aboutCommand) showAbout(host, aboutHeadless, out);
            if (*infoCommand) describeStrip(host, infoStrip, out);
            if (*openCommand) openStrip(host, open, out);
            if (*saveCommand) saveStrip(host, save, out);
            if (*packCommand) packStrip(host, pack, out);
            if (*framesCommand) writeFrames(host, frames, out);
        }
    } catch (const CommandError& e) {
        // A CommandError is already a full sentence and goes out as it is. The other failures get
        // the task in front, as in "cannot open a.rpk: " and then the reason.
        return fail(e.what());
    } catch (const host::HostError& e) {
        return fail(task + ": " + e.what());
    } catch (const std::bad_alloc&) {
        // Must come before the catch for std::exception, the base of bad_alloc, which would
        // otherwise call it unexpected.
        return fail(task + ": there is not enough memory");
    } catch (const std::exception& e) {
        return fail(task + ": an unexpected failure (" + std::string(e.what()) + ")");
    }
    // A cancel that came before the module could see it, or after its last
    // testAbort, still ends the run as cancelled.
    if (cancelRequested()) return fail(task + ": cancelled");
    return 0;
}

}  // namespace reelhost
